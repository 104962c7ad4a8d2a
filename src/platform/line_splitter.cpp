#include "platform/line_splitter.h"

namespace gazetron {

void findLineFeeds(std::string_view bytes, std::vector<size_t>& at) {
  at.clear();
  forEachLineFeed(bytes, [&at](size_t lf) { at.push_back(lf); });
}

namespace {

// Sixteen bytes side by side: a comparison gives 0xFF where bytes are equal.
typedef unsigned char Bytes16 __attribute__((vector_size(16)));

Bytes16 load16(const char* at) {
  Bytes16 bytes;
  std::memcpy(&bytes, at, sizeof bytes);
  return bytes;
}

}  // namespace

bool LineEndCounter::feed(std::string_view block) {
  const size_t size = block.size();
  if (size == 0) return false;
  const char* const bytes = block.data();
  if (bytes[0] == '\n') {
    ++lineFeeds_;
    if (last_ == '\r') ++crLfEnds_;
  }
  bool high = static_cast<unsigned char>(bytes[0]) >= 0x80;
  // Sixteen bytes at a time from the second: the LFs, and the LFs whose
  // byte before is a CR, counted up in each lane (up to 255 rounds), and
  // every byte's high bit gathered.
  const Bytes16 lf = Bytes16{} + static_cast<unsigned char>('\n');
  const Bytes16 cr = Bytes16{} + static_cast<unsigned char>('\r');
  Bytes16 gathered{};
  size_t i = 1;
  while (i + 16 <= size) {
    Bytes16 lfCount{};
    Bytes16 crLfCount{};
    for (int round = 0; round < 255 && i + 16 <= size; ++round, i += 16) {
      const Bytes16 sixteen = load16(bytes + i);
      Bytes16 isLf = sixteen == lf;
      Bytes16 afterCr = load16(bytes + i - 1) == cr;
      lfCount -= isLf;
      crLfCount -= isLf & afterCr;
      gathered |= sixteen;
    }
    for (int lane = 0; lane < 16; ++lane) {
      lineFeeds_ += lfCount[lane];
      crLfEnds_ += crLfCount[lane];
    }
  }
  for (int lane = 0; lane < 16; ++lane) high = high || gathered[lane] >= 0x80;
  for (; i < size; ++i) {
    if (bytes[i] == '\n') {
      ++lineFeeds_;
      if (bytes[i - 1] == '\r') ++crLfEnds_;
    }
    high = high || static_cast<unsigned char>(bytes[i]) >= 0x80;
  }
  last_ = bytes[size - 1];
  bytes_ += size;
  return high;
}

}  // namespace gazetron
