// What has to be undone on every way out of the process, SIGINT, SIGTERM,
// SIGHUP and SIGQUIT included: the temporary files a run is writing are
// removed, and the terminal is put back as the program found it. The signal
// handler then lets the signal end the process as it would have. Everything
// the handler touches is fixed-size and set up before it can run, and it
// makes only async-signal-safe calls.
#pragma once

#include <signal.h>

namespace gazetron {

// Installs the handlers, and ignores SIGPIPE and SIGXFSZ (a write that
// meets them fails with its error instead); calling it again does nothing.
void installExitActions();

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
