// The lines of a file read block by block, for the file back-ends. Lines end
// at LF, one CR before it is dropped, and a last line without an end is
// still a line. The reader asks its source for the next block; the source
// does the host read and throws its own error when that fails.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace gazetron {

class LineReader {
 public:
  // Fills `block` with up to `size` of the file's next bytes and returns
  // how many; 0 only at the end of the file.
  using ReadBlock = std::function<size_t(char* block, size_t size)>;

  // Reads the first block at once, so that `atEnd` is right from the start.
  explicit LineReader(ReadBlock readBlock);
  // The source is usually bound to its owner's members.
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Exact: the reader reads ahead as soon as a line empties its buffer.
  bool atEnd() const { return start_ >= buffer_.size() && eof_; }
  // Empty at the end.
  std::string readLine();
  // How the lines read so far ended: CR LF, or LF alone.
  long long crLfEnds() const { return crLfEnds_; }
  long long loneLfEnds() const { return loneLfEnds_; }

 private:
  void fill();

  ReadBlock readBlock_;
  std::string buffer_;
  size_t start_ = 0;
  bool eof_ = false;
  long long crLfEnds_ = 0;
  long long loneLfEnds_ = 0;
};

}  // namespace gazetron
