// The news file for one run: read once through as it is opened (its lines,
// their ends, its encoding and, when asked, its dividers), then read again
// in large blocks in the order the walk goes, holding only the lines near
// the walk (bulletin/news_window.h). Lines are numbered from 1 and cut as
// platform/line_splitter.h says. A UTF-8 file's lines come as code page
// 437, its byte-order mark left out.
//
// The walk drops expired entries by line number; the rewrite then copies
// the file's other lines as the operator wrote them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bulletin/news_window.h"
#include "format/encoding.h"
#include "platform/files.h"

namespace gazetron {

// A line separates entries when it equals the divider, or when its first
// three bytes (the whole line, if shorter) do. Exact bytes. Inline: the
// walk asks it of every line, and most lines differ at their first byte.
inline bool isDivider(std::string_view line, std::string_view divider) {
  if (divider.empty()) return line.empty();
  if (line.empty() || line[0] != divider[0]) return false;
  return line == divider || line.substr(0, 3) == divider;
}

// How much of the news file is read at a time: little enough that a block
// is still in the processor's cache as its lines are cut and written.
inline constexpr size_t kNewsBlockSize = 1 << 18;

// What the run wants to know of the news file as it is opened.
struct NewsReading {
  std::string divider;
  bool countDividers = false;  // for reverse entry numbers
  bool listUnmapped = false;   // for a check: UTF-8 characters with no CP437 form
  size_t blockSize = kNewsBlockSize;
};

// Where the lines that leave the news file go when they are kept
// elsewhere (the archive of expired entries), as the rewrite copies the
// file: in the file's order, each as the operator wrote it.
class DroppedLines {
 public:
  virtual ~DroppedLines() = default;
  // One line: its bytes (line 1 of a UTF-8 file without the byte-order
  // mark) and its line end as the file has it ("" for a last line
  // without one).
  virtual void line(std::string_view bytes, std::string_view end) = 0;
  // The line before was the last of a run of dropped lines: the next one
  // stays, or the file ends. `closed` when that line is a divider.
  virtual void runEnds(bool closed) = 0;
};

// A character of the news file that came out as "?".
struct UnmappedNote {
  long long line;
  UnmappedCharacter character;
};

class NewsFile {
 public:
  // How many unmapped characters a check lists.
  static constexpr size_t kUnmappedListed = 100;

  NewsFile();
  ~NewsFile();
  // The lines it holds refer to it.
  NewsFile(const NewsFile&) = delete;
  NewsFile& operator=(const NewsFile&) = delete;

  // Opens and reads through the file; false when it holds no data at all.
  bool open(FileSystem& files, const std::string& name, const NewsReading& reading);
  // Lets the file go; lines read afterwards are empty.
  void close();

  long long count() const { return layout_.count; }
  // Lines that contain the divider text anywhere, when asked for.
  long long dividerCount() const { return dividerCount_; }
  FileEncoding encoding() const { return layout_.encoding; }
  // When asked for: the first kUnmappedListed such characters, and how many
  // there were in all.
  const std::vector<UnmappedNote>& unmapped() const { return unmapped_; }
  long long unmappedCount() const { return unmappedCount_; }
  // The file as it stood when it was opened, to tell whether it changed since.
  const FileStamp& stamp() const { return stamp_; }
  // Every line end of the file was a lone LF (a file edited on Unix).
  bool endsLinesWithLoneLf() const { return loneLfEnds_ > 0 && crLfEnds_ == 0; }

  // Which way the lines will be asked for: backward from the last line, or
  // forward from the first.
  using Direction = NewsWindow::Direction;
  void readFrom(Direction direction);
  // Empty for a number outside 1..count. Valid until the next `forget`.
  // Inline: the walk asks for every line, most of them held already.
  std::string_view line(long long n) {
    if (n < 1 || n > layout_.count || !file_) return {};
    if (!window_) readFrom(Direction::Forward);
    return window_->line(n);
  }
  bool isDividerLine(long long n, const std::string& divider) {
    return isDivider(line(n), divider);
  }
  // Lets the lines after (or before) `n` go; the walk will not come back.
  void forgetAfter(long long n);
  void forgetBefore(long long n);
  // The file changed since it was opened: the lines read since `readFrom`
  // were not the ones counted (see NewsWindow::changed), or its name now
  // leads to another file, or to this one at another size or time.
  bool changedSinceOpened(FileSystem& files);

  // Lines `first` to `last` leave the news file when it is rewritten.
  void drop(long long first, long long last);
  bool isDropped(long long n) const;

  // Writes the lines that stay, each as the file has it and followed by
  // `lineEnd`: every line but the dropped ones, empty lines included. A
  // UTF-8 file keeps its byte-order mark, unless no line stays. The
  // dropped lines go to `dropped`, when given, in the same pass.
  void copyKept(OutputFile& out, std::string_view lineEnd, DroppedLines* dropped = nullptr);
  // Some line is dropped.
  bool dropsLines() const { return !dropped_.empty(); }

  // Up to `size` bytes, from `offset` on, of what reached the end of the
  // file after it was opened; 0 when there is no more. The open file is
  // the one read, even once its name has been given to another.
  size_t readAdded(std::uint64_t offset, char* block, size_t size);

 private:
  std::string name_;
  std::string divider_;
  std::unique_ptr<InputFile> file_;
  NewsLayout layout_;
  long long dividerCount_ = 0;
  long long crLfEnds_ = 0;
  long long loneLfEnds_ = 0;
  FileStamp stamp_;
  std::vector<UnmappedNote> unmapped_;
  long long unmappedCount_ = 0;
  std::vector<std::pair<long long, long long>> dropped_;
  std::unique_ptr<NewsWindow> window_;
  // The bytes of a file of one block, as the first pass read them, until
  // the window takes them: such a file is read once.
  PageBlock whole_;
  bool held_ = false;
};

}  // namespace gazetron
