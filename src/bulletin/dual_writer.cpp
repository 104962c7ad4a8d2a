#include "bulletin/dual_writer.h"

namespace gazetron {

void DualWriter::Channel::hand() {
  // Cleared even when the write fails, so that nothing goes twice.
  struct ClearAfterwards {
    std::string& bytes;
    ~ClearAfterwards() { bytes.clear(); }
  } clear{gathered};
  file->write(gathered);
}

void DualWriter::open(std::unique_ptr<ReplacementFile> ansi,
                      std::unique_ptr<ReplacementFile> plain) {
  channels_[0].file = std::move(ansi);
  channels_[1].file = std::move(plain);
  for (Channel& channel : channels_) {
    channel.gathered.clear();
    channel.gathered.reserve(Channel::kBlockSize + 4096);
  }
}

void DualWriter::close() {
  try {
    for (Channel& channel : channels_) {
      if (channel.file) channel.hand();
    }
    for (Channel& channel : channels_) {
      if (channel.file) channel.file->commit();
    }
  } catch (...) {
    discard();
    throw;
  }
  for (Channel& channel : channels_) channel.file.reset();
}

void DualWriter::discard() noexcept {
  for (Channel& channel : channels_) {
    if (channel.file) channel.file->discard();
    channel.file.reset();
    channel.gathered.clear();
  }
}

}  // namespace gazetron
