// The size of the screen everything the program shows is made for: a PC
// text screen, the console's and a caller's terminal alike. Rows and
// columns count from 1.
#pragma once

namespace gazetron {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;

}  // namespace gazetron
