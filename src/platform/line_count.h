// A file's lines counted in one pass over its blocks, without cutting any
// out: how a large news file is measured as it opens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/files.h"
#include "platform/line_splitter.h"
#include "platform/page_block.h"

namespace gazetron {

// The lines in the file's first `size` bytes (fewer, should it end
// sooner), read in blocks of `blockSize`, each block shown to `eachBlock`
// as it is read, with whether it is ASCII alone; `bytes()` says how many
// bytes there were. A file of one block at most is read into `whole`, when
// given, from its start: it then holds the bytes counted, for the caller to
// keep.
LineEndCounter countLines(InputFile& file, std::uint64_t size, size_t blockSize,
                          const std::function<void(std::string_view block, bool ascii)>& eachBlock,
                          PageBlock* whole = nullptr);

}  // namespace gazetron
