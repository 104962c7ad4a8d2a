// The console on Windows: PC colour attributes, cursor placement and
// clearing through the console API, output code page 437 so every byte
// shows as its PC glyph, keys from the console's keyboard. The screen is 80
// columns wide whatever the console's buffer is, and a line wraps only when
// the next byte comes, as on the in-memory screen. The console's colours,
// output mode and code page are put back whenever it is handed over (to the
// editor, to a line on the error stream) and on every way out, Ctrl+C and
// Ctrl+Break included.
#pragma once

#include <memory>
#include <string_view>

#include "platform/console.h"
#include "platform/key_input.h"

namespace gazetron {

class Win32Console : public Console {
 public:
  // `output` is a console screen buffer (a HANDLE). `keys` must outlive the
  // console. One Win32Console lives at a time: the control handler shares
  // one saved state.
  Win32Console(void* output, KeyInput& keys);
  ~Win32Console() override;
  Win32Console(const Win32Console&) = delete;
  Win32Console& operator=(const Win32Console&) = delete;

  void setColours(int foreground, int background) override;
  void clear() override;
  void moveTo(int row, int column) override;
  void write(std::string_view text) override;
  void writeLine(std::string_view text) override;
  void bell() override;
  void waitForKey() override;
  void suspend() override;
  void resume() override;
  // Console output is shown as it is written.
  void flush() override {}
  bool errorStreamOnScreen() const override;

 private:
  void takeOutput();
  void writeToConsole(std::string_view text);
  void writeNarrow(std::string_view bytes);
  void consoleNewLine();

  void* output_;
  KeyInput& keys_;
  int column_ = 0;  // from 0; kScreenColumns means just past the last column
  unsigned short attributes_ = 0x07;
};

// The console for `output` (a HANDLE): the Windows console when it is one,
// otherwise a plain log written to it with "\r\n" line ends. Both read their
// keys from `keys`, which must outlive the console.
std::unique_ptr<Console> makeConsole(void* output, KeyInput& keys);

}  // namespace gazetron
