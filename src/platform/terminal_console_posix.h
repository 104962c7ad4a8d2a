// The console on a POSIX terminal: ANSI control sequences, CP437 shown as
// UTF-8 glyphs, keys read without echo. When stdout is not a terminal it is
// a plain UTF-8 log instead: one line per screen line, no control sequences.
// The terminal's modes and colours are restored on every way out, signals
// included.
#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"

namespace gazetron {

class TerminalConsole : public Console {
 public:
  // `outputFd` and `inputFd` are normally 1 and 0.
  TerminalConsole(int outputFd = 1, int inputFd = 0);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void setColours(int foreground, int background) override;
  void clear() override;
  void moveTo(int row, int column) override;
  void write(std::string_view text) override;
  void writeLine(std::string_view text) override;
  void bell() override;
  bool pollKey() override;
  void waitForKey() override;
  void suspend() override;
  void resume() override;

  void flush();

  bool isTerminal() const { return outputIsTerminal_; }

 private:
  void lineBreakInLog();
  void drainPendingInput();

  int outputFd_;
  int inputFd_;
  bool outputIsTerminal_;
  bool inputIsTerminal_;
  bool inputEnded_ = false;
  bool logAtLineStart_ = true;
  bool keyModeOn_ = false;
  std::string buffer_;
};

}  // namespace gazetron
