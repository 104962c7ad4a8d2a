#include "bulletin/dual_writer.h"

namespace gazetron {

void DualWriter::open(std::unique_ptr<OutputFile> ansi, std::unique_ptr<OutputFile> plain) {
  ansi_ = std::move(ansi);
  plain_ = std::move(plain);
}

OutputFile* DualWriter::channel(int number) const {
  return number == kAnsi ? ansi_.get() : plain_.get();
}

void DualWriter::write(int number, std::string_view text) {
  if (OutputFile* file = channel(number)) file->write(text);
}

void DualWriter::writeLine(int number, std::string_view text) {
  if (OutputFile* file = channel(number)) {
    file->write(text);
    file->write("\r\n");
  }
}

void DualWriter::close() {
  if (auto ansi = std::move(ansi_)) {
    try {
      ansi->close();
    } catch (...) {
      closeQuietly();
      throw;
    }
  }
  if (auto plain = std::move(plain_)) plain->close();
}

void DualWriter::closeQuietly() noexcept {
  for (auto* file : {&ansi_, &plain_}) {
    if (*file) {
      try {
        (*file)->close();
      } catch (...) {
      }
      file->reset();
    }
  }
}

}  // namespace gazetron
