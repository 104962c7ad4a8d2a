#include "platform/line_reader.h"

#include <utility>

namespace gazetron {

namespace {

constexpr size_t kBlockSize = 1 << 16;

}  // namespace

LineReader::LineReader(ReadBlock readBlock) : readBlock_(std::move(readBlock)) { fill(); }

std::string LineReader::readLine() {
  std::string line;
  for (;;) {
    size_t end = buffer_.find('\n', start_);
    if (end != std::string::npos) {
      line.append(buffer_, start_, end - start_);
      start_ = end + 1;
      break;
    }
    line.append(buffer_, start_, std::string::npos);
    start_ = buffer_.size();
    if (eof_) return line;
    fill();
    if (atEnd()) return line;
  }
  if (!line.empty() && line.back() == '\r') {
    line.pop_back();
    ++crLfEnds_;
  } else {
    ++loneLfEnds_;
  }
  if (start_ >= buffer_.size() && !eof_) fill();
  return line;
}

void LineReader::fill() {
  buffer_.erase(0, start_);
  start_ = 0;
  while (!eof_ && buffer_.empty()) {
    char block[kBlockSize];
    size_t got = readBlock_(block, sizeof block);
    if (got == 0) eof_ = true;
    buffer_.append(block, got);
  }
}

}  // namespace gazetron
