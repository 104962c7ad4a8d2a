// The text console the program reports on: a screen of kScreenColumns by
// kScreenRows with PC text colours. Rows and columns count from 1.
#pragma once

#include <string_view>

#include "platform/screen_size.h"

namespace gazetron {

class Console {
 public:
  virtual ~Console() = default;

  // Foreground 0-31 (16 added for blinking), background 0-15 (8-15 shown as
  // 0-7), PC colour numbering. Values outside are brought into range by the
  // back-end; callers should not rely on that.
  virtual void setColours(int foreground, int background) = 0;
  // Fills the screen with blanks in the current colours; cursor to 1,1.
  virtual void clear() = 0;
  virtual void moveTo(int row, int column) = 0;
  // Text bytes are code page 437; every byte is shown as its glyph.
  virtual void write(std::string_view text) = 0;
  // The text, then a line end (start of the next row, scrolling at the
  // bottom).
  virtual void writeLine(std::string_view text) = 0;
  virtual void bell() = 0;
  // Waits for one key and discards it (a key that sends several codes counts
  // once). Returns at once when no key can ever come.
  virtual void waitForKey() = 0;
  // Hands the console to another program (the editor): everything written
  // so far is out, and the terminal is as the program found it. `resume`
  // takes it back.
  virtual void suspend() = 0;
  virtual void resume() = 0;
  // Shows everything written so far: the program calls it whenever a screen
  // is complete, so a log holds every screen reached even if the run is
  // killed, in order with the error stream.
  virtual void flush() = 0;
  // True when the output is a log rather than a screen someone watches (a
  // cron job, a pipe): the run then ends it with a summary line.
  virtual bool isLog() const { return false; }
  // True when the error stream (stderr) shows on this console's screen, so
  // that the next clear wipes the lines written there.
  virtual bool errorStreamOnScreen() const { return false; }
};

}  // namespace gazetron
