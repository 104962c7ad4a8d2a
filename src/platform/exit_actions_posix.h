// What has to be undone on every way out of the process, SIGINT, SIGTERM,
// SIGHUP and SIGQUIT included: the temporary files a run is writing are
// removed, and the terminal is put back as the program found it. The signal
// handler then lets the signal end the process as it would have. Everything
// the handler touches is fixed-size and set up before it can run, and it
// makes only async-signal-safe calls.
#pragma once

#include <signal.h>

namespace gazetron {

// Installs the handlers; calling it again does nothing.
void installExitActions();

// A temporary file to remove if a signal ends the process before it is
// released; the path is copied. Returns the slot to release, or -1 when
// every slot is taken (the file then only goes on the ordinary ways out).
int holdTemporary(const char* path);
void releaseTemporary(int slot);

// While one lives, the signals the handlers answer wait: a temporary file
// made and held under it cannot be left behind by a signal that comes
// between the two.
class ExitSignalsHeld {
 public:
  ExitSignalsHeld();
  ~ExitSignalsHeld();
  ExitSignalsHeld(const ExitSignalsHeld&) = delete;
  ExitSignalsHeld& operator=(const ExitSignalsHeld&) = delete;

 private:
  sigset_t before_;
};

// The function that puts the terminal back, or null. It must be
// async-signal-safe.
void setTerminalRestore(void (*restore)());

}  // namespace gazetron
