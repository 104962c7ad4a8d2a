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

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Calls `each(size_t at)` for every LF in `bytes`, in order: sixteen bytes
// at a time, then the LFs among them.
template <typename Each>
void forEachLineFeed(std::string_view bytes, Each&& each) {
  const char* const data = bytes.data();
  const size_t size = bytes.size();
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  for (; i + 16 <= size; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, lf)));
         mask != 0; mask &= mask - 1) {
      each(i + static_cast<size_t>(std::countr_zero(mask)));
    }
  }
#endif
  for (; i < size; ++i) {
    if (data[i] == '\n') each(i);
  }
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
  // Also tells whether the block holds a byte that is no ASCII (above
  // 0x7F), which the same look at each byte finds.
  bool feed(std::string_view block);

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
