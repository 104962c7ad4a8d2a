#include "bulletin/news_window.h"

#include <algorithm>
#include <utility>

#include "platform/line_splitter.h"

namespace gazetron {

NewsWindow::NewsWindow(InputFile& file, const NewsLayout& layout, Direction direction)
    : file_(file), layout_(layout), direction_(direction) {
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
    recycle(std::move(chunks_.back().text));
    chunks_.pop_back();
  }
  hint_ = 0;
}

void NewsWindow::forgetBefore(long long n) {
  last_ = nullptr;
  while (!chunks_.empty() && chunks_.front().last() < n) {
    recycle(std::move(chunks_.front().text));
    chunks_.pop_front();
  }
  hint_ = 0;
}

void NewsWindow::restart() {
  last_ = nullptr;
  while (!chunks_.empty()) {
    recycle(std::move(chunks_.back().text));
    chunks_.pop_back();
  }
  hint_ = 0;
  pending_.clear();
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

// A buffer with room from an earlier block, when there is one.
std::string NewsWindow::takeBuffer() {
  std::string buffer;
  if (!spare_.empty()) {
    buffer = std::move(spare_.back());
    spare_.pop_back();
  }
  buffer.clear();
  return buffer;
}

void NewsWindow::recycle(std::string&& buffer) {
  if (spare_.size() < 3 && buffer.capacity() <= 4 * layout_.blockSize) {
    spare_.push_back(std::move(buffer));
  }
}

// Reads `size` bytes at `offset` after the `head` bytes already in `raw`;
// false when the file holds fewer now.
bool NewsWindow::readInto(std::string& raw, std::uint64_t offset, size_t size) {
  size_t head = raw.size();
  raw.resize(head + size);
  size_t got = size == 0 ? 0 : file_.readAt(offset, raw.data() + head, size);
  raw.resize(head + got);
  return got == size;
}

// Makes segments `from` to `to` of `raw` the lines numbered on from
// `number`, leaving out numbers outside the file; segments after the last
// LF ended with the file, or with an LF read earlier when `lastEndedByLf`.
// Takes `raw` over when the lines are its own bytes.
void NewsWindow::addChunk(std::string& raw, size_t from, size_t to, long long number,
                          bool lastEndedByLf) {
  Chunk chunk;
  chunk.first = std::max(number, 1LL);
  const bool convert = layout_.encoding.utf8;
  if (convert) chunk.text = takeBuffer();
  for (size_t j = from; j <= to; ++j, ++number) {
    if (number < 1) continue;
    if (number > layout_.count) {
      changed_ = true;
      break;
    }
    std::string_view line =
        cutLineEnd(segment(raw, j), j < lineFeeds_.size() || lastEndedByLf).text;
    if (!convert) {
      chunk.spans.push_back({static_cast<size_t>(line.data() - raw.data()), line.size()});
      continue;
    }
    size_t begin = chunk.text.size();
    chunk.text += utf8FileLineToCp437(line, number, layout_.encoding).text;
    chunk.spans.push_back({begin, chunk.text.size() - begin});
  }
  if (chunk.spans.empty()) {
    if (convert) recycle(std::move(chunk.text));
    return;
  }
  if (!convert) chunk.text = std::move(raw);
  if (direction_ == Direction::Backward) {
    chunks_.push_front(std::move(chunk));
  } else {
    chunks_.push_back(std::move(chunk));
  }
  hint_ = 0;
}

// Reads the block before the lines held, or more of a line longer than a
// block. False once line 1 is held.
bool NewsWindow::loadEarlier() {
  if (pendingLine_ < 1) return false;
  size_t want = std::max(layout_.blockSize, pending_.size());
  std::uint64_t from = low_ > want ? low_ - want : 0;
  std::string raw = takeBuffer();
  if (!readInto(raw, from, static_cast<size_t>(low_ - from))) {
    // The file was cut short under the run: its lines are not the ones
    // counted, and none is read any more.
    pendingLine_ = 0;
    changed_ = true;
    recycle(std::move(raw));
    return false;
  }
  raw += pending_;
  low_ = from;
  findLineFeeds(raw, lineFeeds_);
  const size_t last = lineFeeds_.size();
  // Before the first LF: the end of a line whose start is still to read,
  // unless the block starts the file.
  const size_t firstWhole = from == 0 ? 0 : 1;
  const long long lowest =
      pendingLine_ - (static_cast<long long>(last) - static_cast<long long>(firstWhole));
  if (from == 0) {
    pending_.clear();
    if (lowest != 1) changed_ = true;
  } else {
    std::string_view head = segment(raw, 0);
    pending_.assign(head.data(), head.size());
  }
  const bool lastEndedByLf = pendingLine_ < layout_.count || layout_.endsWithLf;
  if (last >= firstWhole) addChunk(raw, firstWhole, last, lowest, lastEndedByLf);
  pendingLine_ = from == 0 ? 0 : lowest - 1;
  recycle(std::move(raw));
  return true;
}

// Reads the block after the lines held. False at the end of the file.
bool NewsWindow::loadLater() {
  if (nextLine_ > layout_.count || (high_ >= layout_.size && pending_.empty())) return false;
  size_t want = std::max(layout_.blockSize, pending_.size());
  std::uint64_t to = std::min<std::uint64_t>(layout_.size, high_ + want);
  std::string raw = takeBuffer();
  raw = pending_;
  bool whole = readInto(raw, high_, static_cast<size_t>(to - high_));
  high_ = whole ? to : layout_.size;
  if (!whole) changed_ = true;
  findLineFeeds(raw, lineFeeds_);
  const bool atEnd = high_ >= layout_.size;
  size_t last = lineFeeds_.size();  // the segment after the last LF
  if (!atEnd) {
    std::string_view tail = segment(raw, last);
    pending_.assign(tail.data(), tail.size());
  } else {
    pending_.clear();
  }
  // At the end, bytes after the last LF are a last line without an end.
  bool lastLine = atEnd && !segment(raw, last).empty();
  long long first = nextLine_;
  if (last > 0 || lastLine) {
    addChunk(raw, 0, lastLine ? last : last - 1, first, false);
  }
  nextLine_ = first + static_cast<long long>(last) + (lastLine ? 1 : 0);
  if (atEnd && nextLine_ <= layout_.count) {
    nextLine_ = layout_.count + 1;
    changed_ = true;
  }
  recycle(std::move(raw));
  return true;
}

}  // namespace gazetron
