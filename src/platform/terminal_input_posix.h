// The keyboard on POSIX, and the terminal state the program borrows. When
// standard input is a terminal, keys are read in non-canonical, no-echo mode
// (key mode), and only while a key is awaited: the rest of the run leaves
// the terminal's modes alone, so a run in the background of a shell is not
// stopped for touching them. Input that is not a terminal gives no keys and
// never waits. A key is what the terminal sends for one key press: one
// byte, an escape sequence (an arrow, a function key) or a UTF-8 character;
// a key pressed after it, however soon, is a key of its own.
//
// The terminal's modes, and the colours of an output given to
// `resetColoursOnExit`, are put back on every way out: when this object
// ends, and on SIGINT, SIGTERM, SIGHUP and SIGQUIT. A stop (Ctrl+Z) hands
// the terminal back the same way, and going on again (fg) takes the key
// mode again if a key is awaited. The signal handlers use only
// async-signal-safe calls and share one saved state, so one TerminalInput
// lives at a time.
#pragma once

#include "platform/key_input.h"

namespace gazetron {

// Puts a terminal's colours and cursor back as a program found them.
inline constexpr char kTerminalReset[] = "\x1b[0m\x1b[?25h";

class TerminalInput : public KeyInput {
 public:
  // `inputFd` is normally 0. Changes nothing on the terminal.
  explicit TerminalInput(int inputFd = 0);
  ~TerminalInput() override;
  TerminalInput(const TerminalInput&) = delete;
  TerminalInput& operator=(const TerminalInput&) = delete;

  void waitForKey() override;
  // Outside a wait for a key the modes are the terminal's own already, so
  // there is nothing to hand over or take back.
  void suspend() override;
  void resume() override;

  // From now on, every way out and every stop also writes kTerminalReset to
  // `outputFd`, a terminal the program draws on in colour.
  void resetColoursOnExit(int outputFd);
  // How many times a stop has handed the terminal to the shell, which then
  // draws in its own colours; the console puts its colours back after one.
  unsigned stops() const;

 private:
  class KeyMode;
  // Reads one byte that is there, or comes within `waitMs`.
  bool readWaitingByte(unsigned char& byte, int waitMs);
  void takeRestOfKey(unsigned char first);

  int inputFd_;
  bool isTerminal_;
  bool inputEnded_ = false;
};

}  // namespace gazetron
