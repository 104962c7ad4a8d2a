// How a file's bytes are cut into lines, for every reader of lines in the
// program: the configuration, the preview, and the news file read forward,
// backward and counted as it opens. This is the one place that says what
// a line is:
//
// - a line ends at an LF; a CR just before that LF belongs to the end
//   (CR LF), and neither is part of the line;
// - a CR anywhere else is a byte of the line like any other;
// - bytes after the last LF are a last line without an end; a file that
//   ends with an LF has no empty line after it, and no bytes is no line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace gazetron {

// How a line ended in the file.
enum class LineEnd { CrLf, LoneLf, None };

struct Line {
  std::string_view text;  // without its end
  LineEnd end = LineEnd::None;
};

// Where the next LF is in `bytes`, at `from` or after, or npos.
inline size_t findLineFeed(std::string_view bytes, size_t from) {
  if (from >= bytes.size()) return std::string_view::npos;
  const void* found = std::memchr(bytes.data() + from, '\n', bytes.size() - from);
  return found == nullptr ? std::string_view::npos
                          : static_cast<size_t>(static_cast<const char*>(found) - bytes.data());
}

// Where every LF is in `bytes`, in order, in place of what `at` held.
void findLineFeeds(std::string_view bytes, std::vector<size_t>& at);

// The line whose bytes run up to an LF, when `endedByLf` (the LF itself
// left out), or to the end of the file.
inline Line cutLineEnd(std::string_view bytes, bool endedByLf) {
  if (!endedByLf) return {bytes, LineEnd::None};
  if (!bytes.empty() && bytes.back() == '\r') {
    bytes.remove_suffix(1);
    return {bytes, LineEnd::CrLf};
  }
  return {bytes, LineEnd::LoneLf};
}

// The lines of a file and how they ended, counted from its blocks in order
// without cutting them out: sixteen bytes at a time, for a pass that needs
// only the numbers. It counts exactly what the cuts above give.
class LineEndCounter {
 public:
  void feed(std::string_view block);

  // A last line without an end included.
  long long lines() const { return lineFeeds_ + (bytes_ > 0 && last_ != '\n' ? 1 : 0); }
  long long crLfEnds() const { return crLfEnds_; }
  long long loneLfEnds() const { return lineFeeds_ - crLfEnds_; }
  bool endsWithLineFeed() const { return last_ == '\n'; }
  std::uint64_t bytes() const { return bytes_; }

 private:
  long long lineFeeds_ = 0;
  long long crLfEnds_ = 0;
  std::uint64_t bytes_ = 0;
  char last_ = '\0';
};

}  // namespace gazetron
