// What the run driver tests on both hosts share: a board that writes
// nothing of its own, and the home directory as the program shows it.
#pragma once

#include <string>
#include <vector>

#include "support/test_board.h"

namespace gazetron::testing {

// The home directory as the program names it.
inline std::string homeDirOf(const TestBoard& board) { return upperCased(board.home()) + "\\"; }

// A board whose walk writes nothing: one divider line, no closing prompt;
// colours a caller can read.
inline std::vector<std::string> quietConfig(std::vector<std::string> extra = {}) {
  std::vector<std::string> lines = {"INFILENAME NEWS.TXT", "FILENAME NEWS", "DIVIDER ---",
                                    "FILECOPY N", "ENTERPROMPT N"};
  lines.insert(lines.end(), extra.begin(), extra.end());
  return withReadableColours(lines);
}

}  // namespace gazetron::testing
