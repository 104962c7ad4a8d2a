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
// "\" appended. Empty when there is none. `asTyped`, when given, receives
// the same text in the case the operator typed it.
std::string findHomeDir(const std::vector<std::string>& environmentStrings,
                        std::string* asTyped = nullptr);

// What the command line asks for. Its words are the options "--check",
// "--strict", "--help" and "--version"; any other word that begins with
// "-" is an option the program does not know, which wins over every other
// word. Then "--help" asks for the usage text, and "--version" or any word
// that is no option for the version banner. Otherwise the run, or with
// "--check" the check; "--strict" makes either end with status 6 where it
// would end with 0 after warnings.
struct CommandLine {
  enum class Asks { Run, Check, Help, Banner, Usage };
  Asks asks = Asks::Run;
  bool strict = false;
  std::string unknown;  // Usage: the first unknown option
};
CommandLine readCommandLine(const std::string& commandLine);

// The two lines an unknown option gets on the error stream: what was not
// understood, and the usage.
std::vector<std::string> usageLines(const CommandLine& command);

// A command line that asks for the version banner shows it, ending the run
// with status 0.
void startUp(RunContext& ctx);

void showHelp(Console& console);

// Reads GAZETRON.CFG into ctx.settings and completes it, the REGTEXT line
// converted; ends the run on "CFG file missing" or a bad colour code in
// REGTEXT.
void loadSettings(RunContext& ctx);

}  // namespace gazetron
