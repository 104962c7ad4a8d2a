#include "platform/forward_lines.h"

#include <algorithm>
#include <utility>

namespace gazetron {

ForwardLines::ForwardLines(InputFile& file, std::uint64_t size, size_t blockSize,
                           BlockObserver eachBlock)
    : file_(file),
      size_(size),
      blockSize_(std::max<size_t>(blockSize, 1)),
      eachBlock_(std::move(eachBlock)) {}

bool ForwardLines::next(Line& line) {
  size_t searchFrom = start_;
  for (;;) {
    size_t lf = findLineFeed(buffer_, searchFrom);
    if (lf != std::string::npos) {
      line = cutLineEnd(std::string_view(buffer_).substr(start_, lf - start_), true);
      start_ = lf + 1;
      return true;
    }
    // The bytes from `start_` on hold no LF: only what is read next can end
    // the line, so the search goes on from the end of what is here.
    size_t unread = buffer_.size() - start_;
    if (!fill()) {
      if (start_ >= buffer_.size()) return false;
      line = cutLineEnd(std::string_view(buffer_).substr(start_), false);
      start_ = buffer_.size();
      return true;
    }
    searchFrom = unread;
  }
}

bool ForwardLines::atEnd() { return start_ >= buffer_.size() && !fill(); }

bool ForwardLines::fill() {
  if (offset_ >= size_) return false;
  buffer_.erase(0, start_);
  start_ = 0;
  size_t kept = buffer_.size();
  size_t want = static_cast<size_t>(std::min<std::uint64_t>(blockSize_, size_ - offset_));
  buffer_.resize(kept + want);
  size_t got = file_.readAt(offset_, buffer_.data() + kept, want);
  buffer_.resize(kept + got);
  offset_ += got;
  // A file cut short since it was opened ends where it now ends.
  if (got == 0) {
    size_ = offset_;
    return false;
  }
  if (eachBlock_) eachBlock_(std::string_view(buffer_).substr(kept));
  return true;
}

}  // namespace gazetron
