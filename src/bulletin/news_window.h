// The lines of the news file near the walk, read in large blocks in the
// order the walk goes (backward from the last line, or forward from the
// first) and let go once the walk has passed them. Lines are cut as
// platform/line_splitter.h says; a UTF-8 file's lines come as code page
// 437. A file that changed since it was counted is answered from what it
// holds now, never read again for every line it lacks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "format/encoding.h"
#include "platform/files.h"

namespace gazetron {

// The news file as it was counted when it opened.
struct NewsLayout {
  std::uint64_t size = 0;  // the bytes its lines were counted in
  long long count = 0;     // lines
  bool endsWithLf = false;
  size_t blockSize = 1;
  FileEncoding encoding;
};

class NewsWindow {
 public:
  // Which way the lines will be asked for. Asking the other way still
  // works, by reading the file again from its end (or start).
  enum class Direction { Backward, Forward };

  // `file` and `layout` must outlive the window.
  NewsWindow(InputFile& file, const NewsLayout& layout, Direction direction);
  NewsWindow(const NewsWindow&) = delete;
  NewsWindow& operator=(const NewsWindow&) = delete;

  // Line `n`, 1..count; empty when the file no longer has it. Valid until
  // the next `forget`.
  std::string_view line(long long n) {
    if (last_ != nullptr && last_->holds(n)) return last_->line(n);
    return lineElsewhere(n);
  }
  // Lets the lines after (or before) `n` go; the walk will not come back.
  void forgetAfter(long long n);
  void forgetBefore(long long n);

  // The file's lines, as read, were not the ones counted as it opened: it
  // was cut short, or grew, under the run.
  bool changed() const { return changed_; }

 private:
  // Whole lines of the file, numbered from `first`. A file read byte for
  // byte keeps the block as it was read in `text`, and each line is a span
  // of it; a UTF-8 file's lines are converted into `text` one after another.
  struct Chunk {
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

  std::string_view lineElsewhere(long long n);
  void restart();
  const Chunk* find(long long n);
  std::string takeBuffer();
  void recycle(std::string&& buffer);
  bool readInto(std::string& raw, std::uint64_t offset, size_t size);
  // Segment j of `raw` runs from after LF j-1 to LF j, the last one from
  // after the last LF to the end.
  std::string_view segment(const std::string& raw, size_t j) const {
    size_t begin = j == 0 ? 0 : lineFeeds_[j - 1] + 1;
    size_t end = j < lineFeeds_.size() ? lineFeeds_[j] : raw.size();
    return std::string_view(raw).substr(begin, end - begin);
  }
  void addChunk(std::string& raw, size_t from, size_t to, long long number, bool lastEndedByLf);
  bool loadEarlier();
  bool loadLater();

  InputFile& file_;
  const NewsLayout& layout_;
  const Direction direction_;
  std::deque<Chunk> chunks_;  // in line order, next to each other
  size_t hint_ = 0;           // where the last line was found
  const Chunk* last_ = nullptr;
  bool changed_ = false;  // the file's lines are not the ones counted as it opened
  std::vector<std::string> spare_;
  std::vector<size_t> lineFeeds_;  // where the LFs of the block being cut are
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

}  // namespace gazetron
