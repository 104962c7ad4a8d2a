// A file's lines counted in one pass over its blocks, without cutting any
// out: how a large news file is measured as it opens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/files.h"
#include "platform/line_splitter.h"

namespace gazetron {

// The lines in the file's first `size` bytes (fewer, should it end
// sooner), read in blocks of `blockSize`, each block shown to `eachBlock`
// as it is read, with whether it is ASCII alone; `bytes()` says how many
// bytes there were.
LineEndCounter countLines(InputFile& file, std::uint64_t size, size_t blockSize,
                          const std::function<void(std::string_view block, bool ascii)>& eachBlock);

}  // namespace gazetron
