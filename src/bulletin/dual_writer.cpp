#include "bulletin/dual_writer.h"

namespace gazetron {

DualWriter::DualWriter() = default;
DualWriter::~DualWriter() { discard(); }

void DualWriter::open(std::unique_ptr<ReplacementFile> ansi,
                      std::unique_ptr<ReplacementFile> plain) {
  channels_[0].file = std::move(ansi);
  channels_[1].file = std::move(plain);
  for (Channel& channel : channels_) {
    channel.gathered.clear();
    channel.gathered.reserve(kBlockSize + 4096);
  }
}

void DualWriter::alsoWrite(std::unique_ptr<ReplacementFile> html, std::string_view htmlTitle,
                           std::unique_ptr<ReplacementFile> utf8) {
  html_ = std::move(html);
  page_ = html_ ? std::make_unique<HtmlBulletin>(htmlTitle) : nullptr;
  pageEnded_ = false;
  utf8_ = std::move(utf8);
  utf8Form_ = Utf8Bulletin();
}

void DualWriter::endPage() {
  if (!html_ || pageEnded_) return;
  if (channels_[0].file) hand(channels_[0]);
  pageEnded_ = true;
}

void DualWriter::hand(Channel& channel) {
  // Cleared even when a write fails, so that nothing goes twice.
  struct ClearAfterwards {
    std::string& bytes;
    ~ClearAfterwards() { bytes.clear(); }
  } clear{channel.gathered};
  channel.file->write(channel.gathered);
  if (&channel != &channels_[0]) return;
  if (html_ && !pageEnded_) {
    converted_.clear();
    page_->feed(channel.gathered, converted_);
    html_->write(converted_);
  }
  if (utf8_) {
    converted_.clear();
    utf8Form_.feed(channel.gathered, converted_);
    utf8_->write(converted_);
  }
}

void DualWriter::close() {
  try {
    for (Channel& channel : channels_) {
      if (channel.file) hand(channel);
    }
    if (html_) {
      converted_.clear();
      page_->finish(converted_);
      html_->write(converted_);
    }
    if (utf8_) {
      converted_.clear();
      utf8Form_.finish(converted_);
      utf8_->write(converted_);
    }
    for (Channel& channel : channels_) {
      if (channel.file) channel.file->commit();
    }
    if (html_) html_->commit();
    if (utf8_) utf8_->commit();
  } catch (...) {
    discard();
    throw;
  }
  for (Channel& channel : channels_) channel.file.reset();
  html_.reset();
  page_.reset();
  utf8_.reset();
}

void DualWriter::discard() noexcept {
  for (Channel& channel : channels_) {
    if (channel.file) channel.file->discard();
    channel.file.reset();
    channel.gathered.clear();
  }
  for (auto* file : {&html_, &utf8_}) {
    if (*file) (*file)->discard();
    file->reset();
  }
  page_.reset();
}

}  // namespace gazetron
