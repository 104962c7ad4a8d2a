#include "bulletin/news_window.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/line_splitter.h"

namespace gazetron {

NewsWindow::NewsWindow(InputFile& file, const NewsLayout& layout, Direction direction,
                       PageBlock whole)
    : file_(file), layout_(layout), direction_(direction), whole_(std::move(whole)) {
  restart();
}

std::string_view NewsWindow::lineElsewhere(long long n) {
  bool restarted = false;
  for (;;) {
    if (const Chunk* chunk = find(n)) {
      last_ = chunk;
      return chunk->line(n);
    }
    bool ahead = direction_ == Direction::Backward ? n <= pendingLine_ : n >= nextLine_;
    if (ahead) {
      if (!(direction_ == Direction::Backward ? loadEarlier() : loadLater())) return {};
      continue;
    }
    // Behind the walk: the line was let go, or the file changed under
    // the run and has no such line now. A file that changed is not
    // read again for every line it lacks.
    if (restarted || changed_) return {};
    restart();
    restarted = true;
  }
}

void NewsWindow::forgetAfter(long long n) {
  last_ = nullptr;
  while (!chunks_.empty() && chunks_.back().first > n) {
    recycle(std::move(chunks_.back()));
    chunks_.pop_back();
  }
  hint_ = 0;
}

void NewsWindow::forgetBefore(long long n) {
  last_ = nullptr;
  while (!chunks_.empty() && chunks_.front().last < n) {
    recycle(std::move(chunks_.front()));
    chunks_.pop_front();
  }
  hint_ = 0;
}

void NewsWindow::restart() {
  last_ = nullptr;
  while (!chunks_.empty()) {
    recycle(std::move(chunks_.back()));
    chunks_.pop_back();
  }
  hint_ = 0;
  if (direction_ == Direction::Backward) {
    // The last line ends at the file's end, or just before its last LF.
    low_ = layout_.endsWithLf ? layout_.size - 1 : layout_.size;
    pendingLine_ = layout_.count;
  } else {
    high_ = 0;
    nextLine_ = 1;
  }
}

const NewsWindow::Chunk* NewsWindow::find(long long n) {
  if (hint_ < chunks_.size() && chunks_[hint_].holds(n)) return &chunks_[hint_];
  for (size_t i = 0; i < chunks_.size(); ++i) {
    if (chunks_[i].holds(n)) {
      hint_ = i;
      return &chunks_[i];
    }
  }
  return nullptr;
}

// A chunk with room from an earlier one, when there is one.
NewsWindow::Chunk NewsWindow::takeChunk() {
  Chunk chunk;
  if (!spare_.empty()) {
    chunk = std::move(spare_.back());
    spare_.pop_back();
  }
  chunk.spans.clear();
  return chunk;
}

void NewsWindow::recycle(Chunk&& chunk) {
  // The room of a line longer than a block goes.
  if (spare_.size() < 2 && chunk.bytes.capacity() <= layout_.blockSize + PageBlock::kPage) {
    spare_.push_back(std::move(chunk));
  }
}

size_t NewsWindow::readInto(Chunk& chunk, std::uint64_t offset, size_t size) {
  if (whole_.capacity() > 0 && offset == 0 && size <= layout_.size) {
    chunk.bytes = std::move(whole_);
    return size;
  }
  chunk.bytes.reserve(size);
  return size == 0 ? 0 : file_.readAt(offset, chunk.bytes.data(), size);
}

long long NewsWindow::addChunk(Chunk&& chunk, size_t begin, size_t end, long long number,
                               bool numberIsLast, Tail tail) {
  char* const bytes = chunk.bytes.data();
  auto add = [&chunk, bytes](size_t from, size_t to, bool endedByLf) {
    const Line line = cutLineEnd(std::string_view(bytes + from, to - from), endedByLf);
    chunk.spans.push_back({from, line.text.size()});
  };
  size_t start = begin;
  forEachLineFeed(std::string_view(bytes + begin, end - begin), [&](size_t lf) {
    add(start, begin + lf, true);
    start = begin + lf + 1;
  });
  if (tail != Tail::None) add(start, end, tail == Tail::EndedByLf);

  // Numbers outside the file are left out: the file changed since it was
  // counted.
  const auto lines = static_cast<long long>(chunk.spans.size());
  long long first = numberIsLast ? number - lines + 1 : number;
  if (first < 1) {
    changed_ = true;
    chunk.spans.erase(chunk.spans.begin(), chunk.spans.begin() + static_cast<std::ptrdiff_t>(
                                                                     std::min(1 - first, lines)));
    first = 1;
  }
  if (first + static_cast<long long>(chunk.spans.size()) - 1 > layout_.count) {
    changed_ = true;
    chunk.spans.resize(static_cast<size_t>(std::max(0LL, layout_.count - first + 1)));
  }
  if (chunk.spans.empty()) {
    recycle(std::move(chunk));
    return lines;
  }
  chunk.first = first;
  chunk.last = first + static_cast<long long>(chunk.spans.size()) - 1;
  if (layout_.encoding.utf8) {
    // Converted where they stand: no line grows, so each goes at or
    // before the place it was read to.
    size_t to = chunk.spans.front().begin;
    long long n = chunk.first;
    for (Chunk::Span& span : chunk.spans) {
      const size_t length = utf8FileLineToCp437At(std::string_view(bytes + span.begin, span.length),
                                                  n++, layout_.encoding, bytes + to);
      span = {to, length};
      to += length;
    }
  }
  if (direction_ == Direction::Backward) {
    chunks_.push_front(std::move(chunk));
  } else {
    chunks_.push_back(std::move(chunk));
  }
  hint_ = 0;
  return lines;
}

std::optional<std::uint64_t> NewsWindow::lineStartBefore(std::uint64_t end) {
  const size_t block = layout_.blockSize;
  search_.reserve(block);
  while (end > 0) {
    const std::uint64_t from = end > block ? end - block : 0;
    const auto size = static_cast<size_t>(end - from);
    if (file_.readAt(from, search_.data(), size) != size) return std::nullopt;
    const size_t lf = std::string_view(search_.data(), size).rfind('\n');
    if (lf != std::string_view::npos) return from + lf + 1;
    end = from;
  }
  return std::uint64_t{0};
}

std::uint64_t NewsWindow::lineFeedFrom(std::uint64_t start) {
  const size_t block = layout_.blockSize;
  search_.reserve(block);
  while (start < layout_.size) {
    const auto size = static_cast<size_t>(std::min<std::uint64_t>(block, layout_.size - start));
    const size_t got = file_.readAt(start, search_.data(), size);
    const size_t lf = findLineFeed(std::string_view(search_.data(), got), 0);
    if (lf != std::string_view::npos) return start + lf;
    start += got;
    if (got != size) break;
  }
  return start;
}

// Reads the block before the lines held, its whole lines; a line longer
// than a block is read whole. False once line 1 is held.
bool NewsWindow::loadEarlier() {
  if (pendingLine_ < 1) return false;
  const std::uint64_t end = low_;
  std::uint64_t from = end > layout_.blockSize ? end - layout_.blockSize : 0;
  Chunk chunk = takeChunk();
  auto size = static_cast<size_t>(end - from);
  bool whole = readInto(chunk, from, size) == size;
  // The bytes up to the first LF end a line whose start is still to read,
  // unless the block starts the file; they are read again with it.
  size_t begin = 0;
  if (whole && from > 0) {
    const size_t lf = findLineFeed(std::string_view(chunk.bytes.data(), size), 0);
    if (lf != std::string_view::npos) {
      begin = lf + 1;
    } else if (std::optional<std::uint64_t> start = lineStartBefore(from)) {
      // One line longer than the block: read whole, from the LF before it.
      from = *start > 0 ? *start - 1 : 0;
      begin = *start > 0 ? 1 : 0;
      size = static_cast<size_t>(end - from);
      whole = readInto(chunk, from, size) == size;
    } else {
      whole = false;
    }
  }
  if (!whole) {
    // The file was cut short under the run: its lines are not the ones
    // counted, and none is read any more.
    pendingLine_ = 0;
    changed_ = true;
    recycle(std::move(chunk));
    return false;
  }
  const bool lastEndedByLf = pendingLine_ < layout_.count || layout_.endsWithLf;
  const long long lines = addChunk(std::move(chunk), begin, size, pendingLine_, true,
                                   lastEndedByLf ? Tail::EndedByLf : Tail::FileEnd);
  const long long lowest = pendingLine_ - lines + 1;
  if (from == 0) {
    if (lowest != 1) changed_ = true;
    pendingLine_ = 0;
  } else {
    low_ = from + begin - 1;
    pendingLine_ = lowest - 1;
  }
  return true;
}

// Reads the block after the lines held, its whole lines; a line longer
// than a block is read whole. False at the end of the file.
bool NewsWindow::loadLater() {
  if (nextLine_ > layout_.count || high_ >= layout_.size) return false;
  const std::uint64_t start = high_;
  auto want = static_cast<size_t>(std::min<std::uint64_t>(layout_.size - start, layout_.blockSize));
  Chunk chunk = takeChunk();
  size_t got = readInto(chunk, start, want);
  // A file cut short under the run ends where it now ends.
  bool atEnd = got < want || start + got >= layout_.size;
  if (got < want) changed_ = true;
  size_t end = got;
  if (!atEnd) {
    // The bytes after the last LF start a line whose end is still to
    // read: they are read again with it.
    const size_t lf = std::string_view(chunk.bytes.data(), got).rfind('\n');
    if (lf != std::string_view::npos) {
      end = lf + 1;
    } else {
      // One line longer than the block: read whole, up to its LF.
      const std::uint64_t stop = lineFeedFrom(start + got);
      want = static_cast<size_t>(std::min<std::uint64_t>(stop + 1, layout_.size) - start);
      got = readInto(chunk, start, want);
      atEnd = got < want || start + got >= layout_.size;
      if (got < want) changed_ = true;
      end = got;
    }
  }
  high_ = atEnd ? layout_.size : start + end;
  // At the end, bytes after the last LF are a last line without an end.
  Tail tail = Tail::None;
  if (atEnd && end > 0 && chunk.bytes.data()[end - 1] != '\n') tail = Tail::FileEnd;
  const long long lines = addChunk(std::move(chunk), 0, end, nextLine_, false, tail);
  nextLine_ += lines;
  if (atEnd && nextLine_ <= layout_.count) {
    nextLine_ = layout_.count + 1;
    changed_ = true;
  }
  return true;
}

}  // namespace gazetron
