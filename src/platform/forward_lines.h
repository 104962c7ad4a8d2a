// A file's lines read forward in blocks, each cut as line_splitter.h says.
// One reader serves every forward pass of the program: the configuration,
// the preview, and the news file's count, conversion and rewrite.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/line_splitter.h"
#include "platform/page_block.h"

namespace gazetron {

class ForwardLines {
 public:
  // Up to the end of the file, however far that is.
  static constexpr std::uint64_t kWholeFile = std::numeric_limits<std::uint64_t>::max();
  static constexpr size_t kDefaultBlockSize = 1 << 16;
  // Shown each block as it is read, before any line in it is asked for.
  using BlockObserver = std::function<void(std::string_view block)>;

  // Reads the file's first `size` bytes, or fewer should it end sooner.
  // `file` must outlive the reader.
  explicit ForwardLines(InputFile& file, std::uint64_t size = kWholeFile,
                        size_t blockSize = kDefaultBlockSize, BlockObserver eachBlock = {});

  // The next line; false once every line has been read. The line's text
  // stays valid until the next call.
  bool next(Line& line);
  // True when no line is left; reads ahead to know.
  bool atEnd();
  // How far into the file the lines have been read.
  std::uint64_t bytesRead() const { return offset_; }

 private:
  bool fill();
  // Reads on from `offset_` a block at a time, each kept as it is, up to
  // the block that holds an LF or the end; then gives the buffer room for
  // them and the `kept` bytes it holds, exactly, and puts them in.
  void readLongLine(size_t kept);
  bool readBlock(PageBlock& into, size_t at, size_t* got);

  InputFile& file_;
  std::uint64_t size_;
  size_t blockSize_;
  BlockObserver eachBlock_;
  std::uint64_t offset_ = 0;
  PageBlock buffer_;
  size_t held_ = 0;  // bytes in the buffer
  size_t start_ = 0;
};

}  // namespace gazetron
