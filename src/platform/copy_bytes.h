// Copying the short pieces a bulletin is made of (a box's stretches, a
// colour's sequence, a stretch of text between codes): inline, in a few
// moves of fixed size that overlap rather than loop, as a call of the C
// library's memcpy cost more than the copy for pieces this short. Longer
// pieces go to memcpy. Reads and writes nothing outside the two ranges.
#pragma once

#include <cstddef>
#include <cstring>

namespace gazetron {

inline void copyBytes(char* to, const char* from, size_t count) {
  auto move = [to, from]<size_t kSize>(size_t at) {
    char piece[kSize];
    std::memcpy(piece, from + at, kSize);
    std::memcpy(to + at, piece, kSize);
  };
  if (count <= 16) {
    if (count >= 8) {
      move.template operator()<8>(0);
      move.template operator()<8>(count - 8);
    } else if (count >= 4) {
      move.template operator()<4>(0);
      move.template operator()<4>(count - 4);
    } else if (count > 0) {
      to[0] = from[0];
      to[count / 2] = from[count / 2];
      to[count - 1] = from[count - 1];
    }
    return;
  }
  if (count <= 32) {
    move.template operator()<16>(0);
    move.template operator()<16>(count - 16);
    return;
  }
  if (count <= 64) {
    move.template operator()<32>(0);
    move.template operator()<32>(count - 32);
    return;
  }
  std::memcpy(to, from, count);
}

}  // namespace gazetron
