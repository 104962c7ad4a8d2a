// An in-memory 80 x 25 console: every cell keeps its byte and colours, so a
// test can read "row 3, column 8 says Finished, black on light grey".
// Waiting for a key is counted and returns at once.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace gazetron {

struct ScreenCell {
  char byte = ' ';
  int foreground = 7;
  int background = 0;
};

class ScreenConsole : public Console {
 public:
  ScreenConsole();

  void setColours(int foreground, int background) override;
  void clear() override;
  void moveTo(int row, int column) override;
  void write(std::string_view text) override;
  void writeLine(std::string_view text) override;
  void bell() override;
  void waitForKey() override;
  // Nothing to hand over; counted.
  void suspend() override { ++suspends_; }
  void resume() override { ++resumes_; }
  void flush() override { ++flushes_; }
  // A test sets `log` to see the screen as a log would be seen.
  bool isLog() const override { return log; }
  bool log = false;

  // Reading the screen; rows and columns from 1.
  const ScreenCell& cell(int row, int column) const;
  std::string rowText(int row) const;  // all 80 bytes
  std::string textAt(int row, int column, int length) const;
  int cursorRow() const { return cursorRow_ + 1; }
  int cursorColumn() const { return cursorColumn_ + 1; }
  int foreground() const { return foreground_; }
  int background() const { return background_; }

  int bells() const { return bells_; }
  int clears() const { return clears_; }
  int keyWaits() const { return keyWaits_; }
  int suspends() const { return suspends_; }
  int resumes() const { return resumes_; }
  int flushes() const { return flushes_; }
  // Everything written, in order, with "\n" for each line end: a log of the
  // whole run that survives scrolling and clearing.
  const std::string& transcript() const { return transcript_; }
  // A hook run at every wait for a key (before the key is taken), so a test
  // can look at each page of the preview.
  void onKeyWait(std::function<void(const ScreenConsole&)> hook);

 private:
  void newLine();
  void put(char byte);

  std::array<std::array<ScreenCell, kScreenColumns>, kScreenRows> cells_{};
  int cursorRow_ = 0;
  int cursorColumn_ = 0;
  int foreground_ = 7;
  int background_ = 0;
  int bells_ = 0;
  int clears_ = 0;
  int keyWaits_ = 0;
  int suspends_ = 0;
  int resumes_ = 0;
  int flushes_ = 0;
  std::string transcript_;
  std::function<void(const ScreenConsole&)> keyWaitHook_;
};

}  // namespace gazetron
