#include "platform/line_count.h"

#include <algorithm>
#include <string>

#include "platform/page_block.h"

namespace gazetron {

LineEndCounter countLines(InputFile& file, std::uint64_t size, size_t blockSize,
                          const std::function<void(std::string_view block, bool ascii)>& eachBlock,
                          PageBlock* whole) {
  blockSize = std::max<size_t>(blockSize, 1);
  const bool keep = whole != nullptr && size <= blockSize;
  PageBlock own;
  PageBlock& block = keep ? *whole : own;
  block.reserve(static_cast<size_t>(std::min<std::uint64_t>(blockSize, size)));
  LineEndCounter counter;
  for (std::uint64_t offset = 0; offset < size;) {
    size_t want = static_cast<size_t>(std::min<std::uint64_t>(blockSize, size - offset));
    char* into = keep ? block.data() + offset : block.data();
    size_t got = file.readAt(offset, into, want);
    if (got == 0) break;
    std::string_view bytes(into, got);
    const bool ascii = !counter.feed(bytes);
    if (eachBlock) eachBlock(bytes, ascii);
    offset += got;
  }
  return counter;
}

}  // namespace gazetron
