// The console as a plain log, for a run whose output is not a terminal
// (cron, a pipe, CI), on every host. Each text the program writes appears as
// UTF-8 (CP437 glyphs, control bytes included), one screen line per log
// line, with no control sequences: clearing and moving the cursor start a
// new line where needed so texts never run together, colours are dropped
// and the bell is silent. Keys come from the host's keyboard, which may
// still be a terminal, so a preview still waits for them there.
//
// The log goes out in blocks of 64 KiB, and everything written so far goes
// out at every bell, before every look at the keyboard, on suspend and when
// the console ends, so a log shows each screen as soon as it is complete. A
// log left in mid-line gets its line end at the end.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/key_input.h"

namespace gazetron {

class PlainLogConsole : public Console {
 public:
  // Writes all of `bytes` to the log. There is no one to tell when the log
  // is gone, so a sink that fails drops the bytes.
  using Sink = std::function<void(std::string_view bytes)>;

  // `lineEnd` ends every log line: "\n" on POSIX, "\r\n" on Windows. `keys`
  // must outlive the console.
  PlainLogConsole(Sink sink, KeyInput& keys, std::string lineEnd);
  ~PlainLogConsole() override;
  PlainLogConsole(const PlainLogConsole&) = delete;
  PlainLogConsole& operator=(const PlainLogConsole&) = delete;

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
  bool isLog() const override { return true; }

 private:
  void startLine();
  void flushWhenFull();

  Sink sink_;
  KeyInput& keys_;
  std::string lineEnd_;
  std::string buffer_;  // log bytes not yet handed to the sink
  bool atLineStart_ = true;
};

}  // namespace gazetron
