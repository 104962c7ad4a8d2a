// The bytes of an output file gathered into blocks, for the file back-ends,
// so that a bulletin written a few bytes at a time costs one host write per
// block. Everything buffered goes to the host write once it makes a block
// (64 KiB) or more, and whenever the writer is flushed; the host write does
// the write and throws its own error when that fails.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace gazetron {

class BlockWriter {
 public:
  // Writes all of `bytes` to the file, or throws.
  using WriteBlock = std::function<void(std::string_view bytes)>;

  explicit BlockWriter(WriteBlock writeBlock);
  // The host write is usually bound to its owner's members.
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  void write(std::string_view bytes);
  // Hands `bytes` over after what is buffered, at once: uncopied when
  // nothing is buffered.
  void writeNow(std::string_view bytes);
  // Hands over what is buffered; nothing when the buffer is empty. The
  // buffer is empty afterwards even when the host write throws, so bytes
  // that failed once are not written again. Destruction does not flush.
  void flush();

 private:
  WriteBlock writeBlock_;
  std::string buffer_;
};

}  // namespace gazetron
