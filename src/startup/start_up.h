// The first step of every run: the console, the version banner, the home
// directory from GAZETRON, the fixed tables, then the configuration.
#pragma once

#include <string>
#include <vector>

namespace gazetron {

struct RunContext;

// The home directory from the environment strings: the last GAZETRON=
// value (names compared upper-cased), upper-cased, spaces in front removed,
// "\" appended. Empty when there is none.
std::string findHomeDir(const std::vector<std::string>& environmentStrings);

void startUp(RunContext& ctx);

}  // namespace gazetron
