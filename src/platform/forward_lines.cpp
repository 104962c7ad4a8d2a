#include "platform/forward_lines.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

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
    const std::string_view held(buffer_.data(), held_);
    size_t lf = findLineFeed(held, searchFrom);
    if (lf != std::string::npos) {
      line = cutLineEnd(held.substr(start_, lf - start_), true);
      start_ = lf + 1;
      return true;
    }
    // The bytes from `start_` on hold no LF: only what is read next can end
    // the line, so the search goes on from the end of what is here.
    size_t unread = held_ - start_;
    if (!fill()) {
      if (start_ >= held_) return false;
      line = cutLineEnd(std::string_view(buffer_.data(), held_).substr(start_), false);
      start_ = held_;
      return true;
    }
    searchFrom = unread;
  }
}

bool ForwardLines::atEnd() { return start_ >= held_ && !fill(); }

// Reads the next block at `at` in `into`; false at the end of the file.
bool ForwardLines::readBlock(PageBlock& into, size_t at, size_t* got) {
  *got = 0;
  if (offset_ >= size_) return false;
  const size_t want = static_cast<size_t>(std::min<std::uint64_t>(blockSize_, size_ - offset_));
  into.reserve(at + want, at);
  *got = file_.readAt(offset_, into.data() + at, want);
  offset_ += *got;
  // A file cut short since it was opened ends where it now ends.
  if (*got == 0) {
    size_ = offset_;
    return false;
  }
  if (eachBlock_) eachBlock_(std::string_view(into.data() + at, *got));
  return true;
}

bool ForwardLines::fill() {
  if (offset_ >= size_) return false;
  const size_t kept = held_ - start_;
  if (kept > 0 && start_ > 0) std::memmove(buffer_.data(), buffer_.data() + start_, kept);
  start_ = 0;
  held_ = kept;
  // A line longer than a block is gathered whole before it is joined, so
  // that it is never copied as its room grows.
  if (kept >= blockSize_) {
    readLongLine(kept);
    return held_ > kept;
  }
  // Room for a block after what is kept, which is less than a block.
  const size_t want = static_cast<size_t>(std::min<std::uint64_t>(blockSize_, size_ - offset_));
  if (kept + want > buffer_.capacity()) {
    buffer_.reserve(kept == 0 ? want : std::max(kept + want, 2 * blockSize_), kept);
  }
  size_t got = 0;
  if (!readBlock(buffer_, kept, &got)) return false;
  held_ = kept + got;
  return true;
}

void ForwardLines::readLongLine(size_t kept) {
  std::vector<std::pair<PageBlock, size_t>> blocks;
  size_t total = kept;
  for (;;) {
    PageBlock block;
    size_t got = 0;
    if (!readBlock(block, 0, &got)) break;
    total += got;
    const bool ends = std::memchr(block.data(), '\n', got) != nullptr;
    blocks.emplace_back(std::move(block), got);
    if (ends) break;
  }
  if (total > buffer_.capacity()) {
    PageBlock joined(total);
    std::memcpy(joined.data(), buffer_.data(), kept);
    buffer_ = std::move(joined);
  }
  size_t at = kept;
  for (auto& [block, got] : blocks) {
    std::memcpy(buffer_.data() + at, block.data(), got);
    at += got;
    block.release();
  }
  held_ = total;
}

}  // namespace gazetron
