// The first step of every run: the console, the version banner, the home
// directory from GAZETRON, the fixed tables, then the configuration file.
#pragma once

#include <string>
#include <vector>

namespace gazetron {

class Console;
struct RunContext;

// The home directory from the environment strings: the last GAZETRON=
// value (names compared upper-cased), upper-cased, spaces in front removed,
// "\" appended. Empty when there is none.
std::string findHomeDir(const std::vector<std::string>& environmentStrings);

// Any command-line text shows the version banner (ending the run with
// status 0), except "--help", "--check" and "--version".
void startUp(RunContext& ctx);

// The command line asks for the usage text.
bool isHelpRequest(const std::string& commandLine);
void showHelp(Console& console);

// Reads GAZETRON.CFG into ctx.settings and completes it, the REGTEXT line
// converted; ends the run on "CFG file missing" or a bad colour code in
// REGTEXT.
void loadSettings(RunContext& ctx);

}  // namespace gazetron
