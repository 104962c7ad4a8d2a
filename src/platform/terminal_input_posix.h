// The keyboard on POSIX, and the terminal state the program borrows. When
// standard input is a terminal, keys are read in non-canonical, no-echo mode
// while the program holds it; input that is not a terminal gives no keys and
// never waits. The terminal's modes, and the colours of an output given to
// `resetColoursOnExit`, are put back on every way out: when this object
// ends, and on SIGINT, SIGTERM, SIGHUP and SIGQUIT, whose handlers use only
// async-signal-safe calls. The signal handlers share one saved state, so
// one TerminalInput lives at a time.
#pragma once

#include "platform/key_input.h"

namespace gazetron {

// Puts a terminal's colours and cursor back as a program found them.
inline constexpr char kTerminalReset[] = "\x1b[0m\x1b[?25h";

class TerminalInput : public KeyInput {
 public:
  // `inputFd` is normally 0. Takes the keyboard at once.
  explicit TerminalInput(int inputFd = 0);
  ~TerminalInput() override;
  TerminalInput(const TerminalInput&) = delete;
  TerminalInput& operator=(const TerminalInput&) = delete;

  void waitForKey() override;
  // The modes only; the output is its console's to put right.
  void suspend() override;
  void resume() override;

  // From now on, every way out also writes kTerminalReset to `outputFd`, a
  // terminal the program draws on in colour.
  void resetColoursOnExit(int outputFd);

 private:
  void drainPendingInput();

  int inputFd_;
  bool isTerminal_;
  bool inputEnded_ = false;
};

}  // namespace gazetron
