#include "platform/line_count.h"

#include <algorithm>
#include <string>

#include "platform/page_block.h"

namespace gazetron {

LineEndCounter countLines(
    InputFile& file, std::uint64_t size, size_t blockSize,
    const std::function<void(std::string_view block, bool ascii)>& eachBlock) {
  blockSize = std::max<size_t>(blockSize, 1);
  PageBlock block(static_cast<size_t>(std::min<std::uint64_t>(blockSize, size)));
  LineEndCounter counter;
  for (std::uint64_t offset = 0; offset < size;) {
    size_t want = static_cast<size_t>(std::min<std::uint64_t>(blockSize, size - offset));
    size_t got = file.readAt(offset, block.data(), want);
    if (got == 0) break;
    std::string_view bytes(block.data(), got);
    const bool ascii = !counter.feed(bytes);
    if (eachBlock) eachBlock(bytes, ascii);
    offset += got;
  }
  return counter;
}

}  // namespace gazetron
