// The program ends: an end the program makes itself unwinds to the top of
// the run with its exit status and the line that tells the operator what
// failed and what to change, closing files on the way.
#pragma once

#include <string>

namespace gazetron {

// The exit statuses, one for each kind of end.
inline constexpr int kExitFinished = 0;       // every step done; banner, --help
inline constexpr int kExitHostFailure = 1;    // a file, directory or lock the host refused
inline constexpr int kExitFatalError = 2;     // the fatal error screen
inline constexpr int kExitConfigMissing = 3;  // "CFG file missing"; no FILENAME or INFILENAME
inline constexpr int kExitNewsMissing = 4;    // the input-missing screen
inline constexpr int kExitCopyNotMade = 5;    // the bulletin written, a copy not made
inline constexpr int kExitWarnings = 6;       // --strict: every step done, but with warnings
inline constexpr int kExitUsage = 64;         // an option the program does not know

struct ProgramEnd {
  int status = kExitFinished;
  // For the error stream, without the program's name; empty for status 0.
  std::string report;
  // Something else that went wrong on the way out, for a line of its own
  // before the report; usually empty.
  std::string alsoFailed = {};
};

}  // namespace gazetron
