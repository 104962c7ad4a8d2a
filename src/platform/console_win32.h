// The console on Windows: PC colour attributes, cursor placement and
// clearing through the console API, output code page 437 so every byte
// shows as its PC glyph, keys read as console input without echo. The
// screen is 80 columns wide whatever the console's buffer is, and a line
// wraps only when the next byte comes, as on the in-memory screen. When
// stdout is not a console it is a plain UTF-8 log instead: one line per
// screen line, no control sequences. The console's colours, modes and
// code page are restored on every way out, Ctrl+C and Ctrl+Break included.
#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"

namespace gazetron {

class Win32Console : public Console {
 public:
  // The process's standard output and input.
  Win32Console();
  // `output` and `input` are Windows handles (HANDLE).
  Win32Console(void* output, void* input);
  ~Win32Console() override;
  Win32Console(const Win32Console&) = delete;
  Win32Console& operator=(const Win32Console&) = delete;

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

  bool isConsole() const { return outputIsConsole_; }

 private:
  void writeToConsole(std::string_view text);
  void writeNarrow(std::string_view bytes);
  void consoleNewLine();
  void lineBreakInLog();
  bool readKeyPress();

  void* output_;
  void* input_;
  bool outputIsConsole_ = false;
  bool inputIsConsole_ = false;
  bool inputEnded_ = false;
  bool logAtLineStart_ = true;
  int column_ = 0;  // from 0; kScreenColumns means just past the last column
  unsigned short attributes_ = 0x07;
  std::string buffer_;  // log bytes not yet written
};

}  // namespace gazetron
