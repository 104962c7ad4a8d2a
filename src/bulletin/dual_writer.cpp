#include "bulletin/dual_writer.h"

#include "format/utf8_bulletin.h"
#include "platform/replacement_set.h"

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
  utf8_ = std::move(utf8);
}

void DualWriter::hand(Channel& channel) {
  // Cleared even when a write fails, so that nothing goes twice.
  struct ClearAfterwards {
    std::string& bytes;
    ~ClearAfterwards() { bytes.clear(); }
  } clear{channel.gathered};
  channel.file->write(channel.gathered);
  if (&channel != &channels_[0]) return;
  if (html_) {
    converted_.clear();
    page_->feed(channel.gathered, converted_);
    html_->write(converted_);
  }
  if (utf8_) {
    converted_.clear();
    appendUtf8Bulletin(converted_, channel.gathered);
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
    ReplacementSet set;
    for (Channel& channel : channels_) {
      if (channel.file) set.add(*channel.file);
    }
    if (html_) set.add(*html_);
    if (utf8_) set.add(*utf8_);
    set.commit();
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
