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
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/encoding.h"
#include "platform/files.h"
#include "platform/page_block.h"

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
  // `whole`, when it holds anything, holds the file's first layout.size
  // bytes as they were counted: the window takes them for its first read.
  NewsWindow(InputFile& file, const NewsLayout& layout, Direction direction, PageBlock whole = {});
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
  // Whole lines of the file, numbered from `first` to `last`, each a span
  // of the bytes read for them. A UTF-8 file's lines are converted where
  // they stand.
  struct Chunk {
    struct Span {
      size_t begin;
      size_t length;
    };
    long long first = 0;
    long long last = -1;
    PageBlock bytes;
    std::vector<Span> spans;

    bool holds(long long n) const { return n >= first && n <= last; }
    std::string_view line(long long n) const {
      const Span& span = spans[static_cast<size_t>(n - first)];
      return std::string_view(bytes.data() + span.begin, span.length);
    }
  };
  // How the bytes after a chunk's last LF stand.
  enum class Tail {
    None,       // they are no line (the next read starts with them)
    EndedByLf,  // a line, up to an LF read before them
    FileEnd,    // the file's last line, with no end
  };

  std::string_view lineElsewhere(long long n);
  void restart();
  const Chunk* find(long long n);
  Chunk takeChunk();
  void recycle(Chunk&& chunk);
  // Reads up to `size` bytes at `offset` into the chunk; how many there
  // were (fewer only when the file holds fewer now).
  size_t readInto(Chunk& chunk, std::uint64_t offset, size_t size);
  // Makes the bytes from `begin` to `end` of the chunk its lines and holds
  // it: numbered on from `number`, or up to it when `numberIsLast`,
  // leaving out numbers outside the file. Returns how many lines the bytes
  // held, those left out included.
  long long addChunk(Chunk&& chunk, size_t begin, size_t end, long long number, bool numberIsLast,
                     Tail tail);
  // For a line longer than a block: where the line that ends at `end`
  // starts (after the LF before it, or 0; nothing when the file is cut
  // short on the way), and where the LF after `start` is (or where the
  // file's bytes end).
  std::optional<std::uint64_t> lineStartBefore(std::uint64_t end);
  std::uint64_t lineFeedFrom(std::uint64_t start);
  bool loadEarlier();
  bool loadLater();

  InputFile& file_;
  const NewsLayout& layout_;
  const Direction direction_;
  std::deque<Chunk> chunks_;  // in line order, next to each other
  size_t hint_ = 0;           // where the last line was found
  const Chunk* last_ = nullptr;
  bool changed_ = false;  // the file's lines are not the ones counted as it opened
  std::vector<Chunk> spare_;
  PageBlock search_;  // where a line longer than a block is looked through
  PageBlock whole_;   // the file's bytes, already read, until a chunk takes them

  // Backward: the bytes before `low_` are still to read; line `pendingLine_`
  // ends at `low_`, just before its LF.
  std::uint64_t low_ = 0;
  long long pendingLine_ = 0;

  // Forward: the bytes from `high_` on are still to read; line `nextLine_`
  // starts there.
  std::uint64_t high_ = 0;
  long long nextLine_ = 1;
};

}  // namespace gazetron
