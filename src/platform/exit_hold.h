// Holds off the ends that the program cleans up after (on POSIX the signals
// SIGINT, SIGTERM, SIGHUP and SIGQUIT; on Windows Ctrl+C, Ctrl+Break and
// closing the console) for as long as a hold lives. One that comes
// meanwhile is kept waiting, and ends the run as it always does (temporary
// files removed, the terminal put back) the moment the last hold is let go.
// For the few steps that must not be parted: a temporary file made and
// noted for removal, the renames that put a set of files in place.
//
// Holds nest; the program is one thread, and a hold belongs to it.
#pragma once

namespace gazetron {

class ExitHold {
 public:
  ExitHold();
  ~ExitHold();
  ExitHold(const ExitHold&) = delete;
  ExitHold& operator=(const ExitHold&) = delete;
};

}  // namespace gazetron
