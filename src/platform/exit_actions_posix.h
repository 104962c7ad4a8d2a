// What has to be undone on every way out of the process, SIGINT, SIGTERM,
// SIGHUP and SIGQUIT included: the temporary files a run is writing are
// removed, and the terminal is put back as the program found it. The signal
// handler then lets the signal end the process as it would have. Everything
// the handler touches is fixed-size and set up before it can run, and it
// makes only async-signal-safe calls. While the editor runs, the signals of
// the terminal's interrupt keys are the editor's instead.
#pragma once

#include <signal.h>

namespace gazetron {

// Installs the handlers, and ignores SIGPIPE and SIGXFSZ (a write that
// meets them fails with its error instead); calling it again does nothing.
void installExitActions();

// While the program waits for another program it started in the foreground
// (the editor), Ctrl+C and Ctrl+\ are that program's: from construction to
// destruction SIGINT and SIGQUIT are ignored here, then handled as before.
class InterruptsToChild {
 public:
  InterruptsToChild();
  ~InterruptsToChild();
  InterruptsToChild(const InterruptsToChild&) = delete;
  InterruptsToChild& operator=(const InterruptsToChild&) = delete;

  // Those of the two that the child is to start with their default action:
  // each one this process did not ignore already, so a signal ignored when
  // the program started is ignored by the child too.
  const sigset_t& childDefaults() const { return childDefaults_; }

 private:
  static constexpr int kSignals[2] = {SIGINT, SIGQUIT};
  struct sigaction saved_[2]{};
  sigset_t childDefaults_;
};


// The signals a command the program starts must get back at their
// defaults, as an ignored signal stays ignored across exec.
void defaultSignalsForCommands(sigset_t& signals);

// A temporary file to remove if a signal ends the process before it is
// released; the path is copied. Returns the slot to release, or -1 when
// every slot is taken (the file then only goes on the ordinary ways out).
// A file made by the caller is safe only when it is made and held under
// one ExitHold (platform/exit_hold.h): a signal in between would leave it.
int holdTemporary(const char* path);
void releaseTemporary(int slot);

// The function that puts the terminal back, or null. It must be
// async-signal-safe.
void setTerminalRestore(void (*restore)());

}  // namespace gazetron
