// The first step of every run: the console, the version banner, the home
// directory from GAZETRON, the fixed tables, then the configuration file.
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

// Reads GAZETRON.CFG into ctx.settings and completes it, the REGTEXT line
// converted; ends the run on "CFG file missing" or a bad colour code in
// REGTEXT.
void loadSettings(RunContext& ctx);

}  // namespace gazetron
