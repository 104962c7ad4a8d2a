#include "platform/block_writer.h"

#include <utility>

namespace gazetron {

namespace {

constexpr size_t kBlockSize = 1 << 16;

}  // namespace

BlockWriter::BlockWriter(WriteBlock writeBlock) : writeBlock_(std::move(writeBlock)) {}

void BlockWriter::write(std::string_view bytes) {
  // A block or more with nothing buffered goes straight to the host.
  if (buffer_.empty() && bytes.size() >= kBlockSize) {
    writeBlock_(bytes);
    return;
  }
  buffer_.append(bytes);
  if (buffer_.size() >= kBlockSize) flush();
}

void BlockWriter::writeNow(std::string_view bytes) {
  if (!buffer_.empty()) {
    write(bytes);
    flush();
    return;
  }
  if (!bytes.empty()) writeBlock_(bytes);
}

void BlockWriter::flush() {
  if (buffer_.empty()) return;
  struct ClearAfterwards {
    std::string& buffer;
    ~ClearAfterwards() { buffer.clear(); }
  } clear{buffer_};
  writeBlock_(buffer_);
}

}  // namespace gazetron
