// Holds off the ends that the program cleans up after (on POSIX the signals
// SIGINT, SIGTERM, SIGHUP and SIGQUIT; on Windows Ctrl+C, Ctrl+Break and
// closing the console) for as long as a hold lives. One that comes
// meanwhile is kept waiting, and ends the run as it always does (temporary
// files removed, the terminal put back) the moment the last hold is let go.
// For the few steps that must not be parted: a temporary file made and
// noted for removal, the renames that put a set of files in place.
//
// Holds nest; a hold belongs to the run's own thread. The ends never reach
// the threads the run starts for work beside it (startWorkerThread), so
// that a hold on the run's thread holds them off for the whole process.
#pragma once

#include <functional>
#include <thread>

namespace gazetron {

class ExitHold {
 public:
  ExitHold();
  ~ExitHold();
  ExitHold(const ExitHold&) = delete;
  ExitHold& operator=(const ExitHold&) = delete;
};

// Starts `work` on a thread of its own that the ends above are never
// delivered to (on POSIX the exit signals are blocked in it from its
// start).
std::thread startWorkerThread(std::function<void()> work);

}  // namespace gazetron
