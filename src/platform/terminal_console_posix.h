// The console on a POSIX terminal: ANSI control sequences (cursor
// placement, clearing, SGR colours in the PC's order), CP437 shown as its
// UTF-8 glyphs, and keys from the terminal's keyboard. The terminal's
// colours are put back whenever it is handed over (to the editor, to a line
// on the error stream, to the shell on a stop) and on every way out, and
// the screens go on in their own colours when it comes back.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/terminal_input_posix.h"

namespace gazetron {

class TerminalConsole : public Console {
 public:
  // `outputFd` is a terminal, normally 1. `keys` must outlive the console;
  // it puts the colours back when it ends.
  TerminalConsole(int outputFd, TerminalInput& keys);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void setColours(int foreground, int background) override;
  void clear() override;
  void moveTo(int row, int column) override;
  void write(std::string_view text) override;
  void writeLine(std::string_view text) override;
  void bell() override;
  void waitForKey() override;
  void suspend() override;
  void resume() override;
  void flush() override;
  bool errorStreamOnScreen() const override { return errorStreamOnScreen_; }

 private:
  void flushWhenFull();

  int outputFd_;
  TerminalInput& keys_;
  bool errorStreamOnScreen_;
  std::string buffer_;
  std::string colours_;         // the sequence of the colours last set
  std::string coloursFlushed_;  // the colours in force where buffer_ begins
  unsigned stopsSeen_;
};

// The console for output on `outputFd`: the terminal console when it is a
// terminal, otherwise a plain log written to it with "\n" line ends. Both
// read their keys from `keys`, which must outlive the console.
std::unique_ptr<Console> makeConsole(int outputFd, TerminalInput& keys);

}  // namespace gazetron
