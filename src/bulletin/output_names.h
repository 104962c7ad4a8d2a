// The names of the two bulletins, fixed once for the run from FILENAME.
#pragma once

#include <string>

namespace gazetron {

// One ".ANS" or ".ASC" suffix (exact case) comes off FILENAME.
std::string outputBaseName(const std::string& fileName);

struct OutputNames {
  std::string ansi;   // base + ".ANS"
  std::string plain;  // base + ".ASC"
};

OutputNames outputNames(const std::string& fileName);

}  // namespace gazetron
