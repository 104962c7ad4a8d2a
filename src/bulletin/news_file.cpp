#include "bulletin/news_file.h"

#include <algorithm>
#include <cstring>
#include <deque>

namespace gazetron {

bool isDivider(std::string_view line, std::string_view divider) {
  return line == divider || line.substr(0, 3) == divider;
}

namespace {

// A line of the file without its line end.
std::string_view withoutCr(std::string_view line, bool endedByLf) {
  if (endedByLf && !line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

bool holdsDivider(std::string_view line, const std::string& divider) {
  return divider.empty() ? !line.empty() : line.find(divider) != std::string_view::npos;
}

}  // namespace

// ---- ForwardLines ----

ForwardLines::ForwardLines(InputFile& file, std::uint64_t size, size_t blockSize,
                           Utf8Detector* detector)
    : file_(file), size_(size), blockSize_(std::max<size_t>(blockSize, 1)), detector_(detector) {}

bool ForwardLines::next(std::string_view& line, LineEnd& end) {
  size_t searchFrom = start_;
  for (;;) {
    const char* found = searchFrom < buffer_.size()
                            ? static_cast<const char*>(std::memchr(
                                  buffer_.data() + searchFrom, '\n', buffer_.size() - searchFrom))
                            : nullptr;
    if (found != nullptr) {
      size_t at = static_cast<size_t>(found - buffer_.data());
      line = std::string_view(buffer_).substr(start_, at - start_);
      end = LineEnd::LoneLf;
      if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
        end = LineEnd::CrLf;
      }
      start_ = at + 1;
      return true;
    }
    // The bytes from `start_` on hold no LF: only what is read next can end
    // the line, so the search goes on from the end of what is here.
    size_t unread = buffer_.size() - start_;
    if (!fill()) {
      if (start_ >= buffer_.size()) return false;
      line = std::string_view(buffer_).substr(start_);
      end = LineEnd::None;
      start_ = buffer_.size();
      return true;
    }
    searchFrom = unread;
  }
}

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
  if (detector_ != nullptr) detector_->feed(std::string_view(buffer_).substr(kept));
  return true;
}

// ---- The lines held for the walk ----

// Whole lines of the file, numbered from `first`. A file read byte for
// byte keeps the block as it was read in `text`, and each line is a span
// of it; a UTF-8 file's lines are converted into `text` one after another.
struct NewsFile::Chunk {
  struct Span {
    size_t begin;
    size_t length;
  };
  long long first = 0;
  std::string text;
  std::vector<Span> spans;

  long long last() const { return first + static_cast<long long>(spans.size()) - 1; }
  bool holds(long long n) const { return !spans.empty() && n >= first && n <= last(); }
  std::string_view line(long long n) const {
    const Span& span = spans[static_cast<size_t>(n - first)];
    return std::string_view(text).substr(span.begin, span.length);
  }
};

class NewsFile::Window {
 public:
  Window(NewsFile& news, Direction direction) : news_(news), direction_(direction) { restart(); }

  std::string_view line(long long n) {
    if (last_ != nullptr && last_->holds(n)) return last_->line(n);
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

  void forgetAfter(long long n) {
    last_ = nullptr;
    while (!chunks_.empty() && chunks_.back().first > n) {
      recycle(std::move(chunks_.back().text));
      chunks_.pop_back();
    }
    hint_ = 0;
  }

  void forgetBefore(long long n) {
    last_ = nullptr;
    while (!chunks_.empty() && chunks_.front().last() < n) {
      recycle(std::move(chunks_.front().text));
      chunks_.pop_front();
    }
    hint_ = 0;
  }

 private:
  void restart() {
    last_ = nullptr;
    while (!chunks_.empty()) {
      recycle(std::move(chunks_.back().text));
      chunks_.pop_back();
    }
    hint_ = 0;
    pending_.clear();
    if (direction_ == Direction::Backward) {
      // The last line ends at the file's end, or just before its last LF.
      low_ = news_.endsWithLf_ ? news_.size_ - 1 : news_.size_;
      pendingLine_ = news_.count_;
    } else {
      high_ = 0;
      nextLine_ = 1;
    }
  }

  const Chunk* find(long long n) {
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
  std::string takeBuffer() {
    std::string buffer;
    if (!spare_.empty()) {
      buffer = std::move(spare_.back());
      spare_.pop_back();
    }
    buffer.clear();
    return buffer;
  }

  void recycle(std::string&& buffer) {
    if (spare_.size() < 3 && buffer.capacity() <= 4 * news_.blockSize_) {
      spare_.push_back(std::move(buffer));
    }
  }

  // Reads `size` bytes at `offset` after the `head` bytes already in
  // `raw`; false when the file holds fewer now.
  bool readInto(std::string& raw, std::uint64_t offset, size_t size) {
    size_t head = raw.size();
    raw.resize(head + size);
    size_t got = size == 0 ? 0 : news_.file_->readAt(offset, raw.data() + head, size);
    raw.resize(head + got);
    return got == size;
  }

  void findLineEnds(const std::string& raw) {
    lfs_.clear();
    const char* const begin = raw.data();
    const char* const end = begin + raw.size();
    for (const char* at = begin;
         (at = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at))));
         ++at) {
      lfs_.push_back(static_cast<size_t>(at - begin));
    }
  }

  // Segment j of `raw` runs from after LF j-1 to LF j, the last one from
  // after the last LF to the end.
  std::string_view segment(const std::string& raw, size_t j) const {
    size_t begin = j == 0 ? 0 : lfs_[j - 1] + 1;
    size_t end = j < lfs_.size() ? lfs_[j] : raw.size();
    return std::string_view(raw).substr(begin, end - begin);
  }

  // Makes segments `from` to `to` of `raw` the lines numbered on from
  // `number`, leaving out numbers outside the file; segments after the
  // last LF ended with the file, or with an LF read earlier when
  // `lastEndedByLf`. Takes `raw` over when the lines are its own bytes.
  void addChunk(std::string& raw, size_t from, size_t to, long long number, bool lastEndedByLf) {
    Chunk chunk;
    chunk.first = std::max(number, 1LL);
    const bool convert = news_.encoding_.utf8;
    if (convert) chunk.text = takeBuffer();
    for (size_t j = from; j <= to; ++j, ++number) {
      if (number < 1) continue;
      if (number > news_.count_) {
        changed_ = true;
        break;
      }
      std::string_view line = withoutCr(segment(raw, j), j < lfs_.size() || lastEndedByLf);
      if (!convert) {
        chunk.spans.push_back({static_cast<size_t>(line.data() - raw.data()), line.size()});
        continue;
      }
      size_t begin = chunk.text.size();
      chunk.text += utf8FileLineToCp437(line, number, news_.encoding_).text;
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

  // Reads the block before the lines held, or more of a line longer than
  // a block. False once line 1 is held.
  bool loadEarlier() {
    if (pendingLine_ < 1) return false;
    size_t want = std::max(news_.blockSize_, pending_.size());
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
    findLineEnds(raw);
    const size_t last = lfs_.size();
    // Before the first LF: the end of a line whose start is still to
    // read, unless the block starts the file.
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
    const bool lastEndedByLf = pendingLine_ < news_.count_ || news_.endsWithLf_;
    if (last >= firstWhole) addChunk(raw, firstWhole, last, lowest, lastEndedByLf);
    pendingLine_ = from == 0 ? 0 : lowest - 1;
    recycle(std::move(raw));
    return true;
  }

  // Reads the block after the lines held. False at the end of the file.
  bool loadLater() {
    if (nextLine_ > news_.count_ || (high_ >= news_.size_ && pending_.empty())) return false;
    size_t want = std::max(news_.blockSize_, pending_.size());
    std::uint64_t to = std::min<std::uint64_t>(news_.size_, high_ + want);
    std::string raw = takeBuffer();
    raw = pending_;
    bool whole = readInto(raw, high_, static_cast<size_t>(to - high_));
    high_ = whole ? to : news_.size_;
    if (!whole) changed_ = true;
    findLineEnds(raw);
    const bool atEnd = high_ >= news_.size_;
    size_t last = lfs_.size();  // the segment after the last LF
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
    if (atEnd && nextLine_ <= news_.count_) {
      nextLine_ = news_.count_ + 1;
      changed_ = true;
    }
    recycle(std::move(raw));
    return true;
  }

  NewsFile& news_;
  const Direction direction_;
  std::deque<Chunk> chunks_;  // in line order, next to each other
  size_t hint_ = 0;           // where the last line was found
  const Chunk* last_ = nullptr;
  bool changed_ = false;  // the file's lines are not the ones counted as it opened
  std::vector<std::string> spare_;
  std::vector<size_t> lfs_;
  std::string pending_;

  // Backward: the bytes before `low_` are still to read, and `pending_`
  // holds the end of line `pendingLine_`, read but not yet whole.
  std::uint64_t low_ = 0;
  long long pendingLine_ = 0;

  // Forward: the bytes from `high_` on are still to read, and `pending_`
  // holds the start of line `nextLine_`.
  std::uint64_t high_ = 0;
  long long nextLine_ = 1;
};

// ---- NewsFile ----

NewsFile::NewsFile() = default;
NewsFile::~NewsFile() = default;

bool NewsFile::open(FileSystem& files, const std::string& name, const NewsReading& reading) {
  window_.reset();
  file_.reset();
  size_ = 0;
  count_ = 0;
  endsWithLf_ = false;
  dividerCount_ = 0;
  crLfEnds_ = 0;
  loneLfEnds_ = 0;
  encoding_ = {};
  stamp_ = {};
  unmapped_.clear();
  unmappedCount_ = 0;
  dropped_.clear();
  file_ = files.openRead(name);
  stamp_ = file_->stamp();
  blockSize_ = std::max<size_t>(reading.blockSize, 1);

  Utf8Detector detector;
  long long rawDividers = 0;
  if (reading.countDividers) {
    LineEnd lastEnd = LineEnd::None;
    ForwardLines lines(*file_, stamp_.size, blockSize_, &detector);
    std::string_view line;
    while (lines.next(line, lastEnd)) {
      ++count_;
      if (lastEnd == LineEnd::CrLf) ++crLfEnds_;
      if (lastEnd == LineEnd::LoneLf) ++loneLfEnds_;
      if (holdsDivider(line, reading.divider)) ++rawDividers;
    }
    // What was read is the file, should it have been cut short since it
    // was opened.
    size_ = lines.bytesRead();
    endsWithLf_ = lastEnd != LineEnd::None;
  } else {
    countLines(detector);
  }
  if (count_ == 0) {
    file_.reset();
    return false;
  }
  encoding_ = detector.result();
  dividerCount_ = rawDividers;
  if (!encoding_.utf8 || !(reading.countDividers || reading.listUnmapped)) return true;

  // The lines as the walk will see them.
  dividerCount_ = 0;
  ForwardLines lines(*file_, size_, blockSize_);
  std::string_view bytes;
  LineEnd end;
  for (long long n = 1; n <= count_ && lines.next(bytes, end); ++n) {
    Cp437Line line = utf8FileLineToCp437(bytes, n, encoding_);
    if (reading.countDividers && holdsDivider(line.text, reading.divider)) ++dividerCount_;
    if (!reading.listUnmapped) continue;
    for (const UnmappedCharacter& character : line.unmapped) {
      if (unmapped_.size() < kUnmappedListed) unmapped_.push_back({n, character});
      ++unmappedCount_;
    }
  }
  return true;
}

namespace {

// Sixteen bytes side by side: a comparison gives 0xFF where bytes are equal.
typedef unsigned char Bytes16 __attribute__((vector_size(16)));

Bytes16 load16(const char* at) {
  Bytes16 bytes;
  std::memcpy(&bytes, at, sizeof bytes);
  return bytes;
}

}  // namespace

void NewsFile::countLines(Utf8Detector& detector) {
  std::string block(static_cast<size_t>(std::min<std::uint64_t>(blockSize_, stamp_.size)), '\0');
  bool previousCr = false;
  char last = '\0';
  long long lfs = 0;
  std::uint64_t offset = 0;
  const Bytes16 lf = Bytes16{} + static_cast<unsigned char>('\n');
  const Bytes16 cr = Bytes16{} + static_cast<unsigned char>('\r');
  while (offset < stamp_.size) {
    size_t want = static_cast<size_t>(std::min<std::uint64_t>(blockSize_, stamp_.size - offset));
    size_t got = file_->readAt(offset, block.data(), want);
    if (got == 0) break;
    detector.feed(std::string_view(block.data(), got));
    const char* const bytes = block.data();
    if (bytes[0] == '\n') {
      ++lfs;
      if (previousCr) ++crLfEnds_;
    }
    // Sixteen bytes at a time from the second: the LFs, and the LFs whose
    // byte before is a CR, counted up in each lane (up to 255 rounds).
    size_t i = 1;
    while (i + 16 <= got) {
      Bytes16 lfCount{};
      Bytes16 crLfCount{};
      for (int round = 0; round < 255 && i + 16 <= got; ++round, i += 16) {
        Bytes16 isLf = load16(bytes + i) == lf;
        Bytes16 afterCr = load16(bytes + i - 1) == cr;
        lfCount -= isLf;
        crLfCount -= isLf & afterCr;
      }
      for (int lane = 0; lane < 16; ++lane) {
        lfs += lfCount[lane];
        crLfEnds_ += crLfCount[lane];
      }
    }
    for (; i < got; ++i) {
      if (bytes[i] == '\n') {
        ++lfs;
        if (bytes[i - 1] == '\r') ++crLfEnds_;
      }
    }
    previousCr = bytes[got - 1] == '\r';
    last = bytes[got - 1];
    offset += got;
  }
  size_ = offset;
  endsWithLf_ = last == '\n';
  loneLfEnds_ = lfs - crLfEnds_;
  count_ = lfs + (size_ > 0 && !endsWithLf_ ? 1 : 0);
}

void NewsFile::close() {
  window_.reset();
  file_.reset();
}

void NewsFile::readFrom(Direction direction) {
  window_.reset();
  if (file_) window_ = std::make_unique<Window>(*this, direction);
}

std::string_view NewsFile::line(long long n) {
  if (n < 1 || n > count_ || !file_) return {};
  if (!window_) readFrom(Direction::Forward);
  return window_->line(n);
}

void NewsFile::forgetAfter(long long n) {
  if (window_) window_->forgetAfter(n);
}

void NewsFile::forgetBefore(long long n) {
  if (window_) window_->forgetBefore(n);
}

void NewsFile::drop(long long first, long long last) {
  first = std::max(first, 1LL);
  last = std::min(last, count_);
  if (first > last) return;
  // Walks drop entries in order, so a run of expired entries is one range.
  if (!dropped_.empty()) {
    auto& [lastFirst, lastLast] = dropped_.back();
    if (first <= lastLast + 1 && last >= lastFirst - 1) {
      lastFirst = std::min(lastFirst, first);
      lastLast = std::max(lastLast, last);
      return;
    }
  }
  dropped_.emplace_back(first, last);
}

bool NewsFile::isDropped(long long n) const {
  return std::any_of(dropped_.begin(), dropped_.end(),
                     [n](const auto& range) { return n >= range.first && n <= range.second; });
}

void NewsFile::copyKept(OutputFile& out, std::string_view lineEnd) {
  if (!file_) return;
  std::vector<std::pair<long long, long long>> dropped = dropped_;
  std::sort(dropped.begin(), dropped.end());
  auto next = dropped.begin();

  const bool byteOrderMark = encoding_.utf8 && encoding_.byteOrderMark;
  // The mark goes before the first line that stays: a file with no line
  // left stays empty.
  bool markOwed = byteOrderMark;
  ForwardLines lines(*file_, size_, blockSize_);
  std::string_view line;
  LineEnd end;
  for (long long n = 1; n <= count_ && lines.next(line, end); ++n) {
    while (next != dropped.end() && next->second < n) ++next;
    if (next != dropped.end() && next->first <= n) continue;
    if (n == 1 && byteOrderMark) line = withoutByteOrderMark(line);
    if (line.empty()) continue;
    if (markOwed) out.write(kByteOrderMark);
    markOwed = false;
    out.write(line);
    out.write(lineEnd);
  }
}

}  // namespace gazetron
