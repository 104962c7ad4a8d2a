#include "bulletin/dual_writer.h"

namespace gazetron {

void DualWriter::open(std::unique_ptr<ReplacementFile> ansi,
                      std::unique_ptr<ReplacementFile> plain) {
  ansi_ = std::move(ansi);
  plain_ = std::move(plain);
}

ReplacementFile* DualWriter::channel(int number) const {
  return number == kAnsi ? ansi_.get() : plain_.get();
}

void DualWriter::write(int number, std::string_view text) {
  if (ReplacementFile* file = channel(number)) file->write(text);
}

void DualWriter::writeLine(int number, std::string_view text) {
  if (ReplacementFile* file = channel(number)) {
    file->write(text);
    file->write("\r\n");
  }
}

void DualWriter::close() {
  try {
    if (ansi_) ansi_->commit();
    if (plain_) plain_->commit();
  } catch (...) {
    discard();
    throw;
  }
  ansi_.reset();
  plain_.reset();
}

void DualWriter::discard() noexcept {
  for (auto* file : {&ansi_, &plain_}) {
    if (*file) (*file)->discard();
    file->reset();
  }
}

}  // namespace gazetron
