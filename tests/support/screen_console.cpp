#include "support/screen_console.h"

#include <algorithm>

namespace gazetron {

ScreenConsole::ScreenConsole() {
  clear();
  clears_ = 0;
}

void ScreenConsole::setColours(int foreground, int background) {
  foreground_ = std::clamp(foreground, 0, 31);
  background_ = std::clamp(background, 0, 15);
}

void ScreenConsole::clear() {
  for (auto& row : cells_) {
    row.fill(ScreenCell{' ', foreground_, background_});
  }
  cursorRow_ = 0;
  cursorColumn_ = 0;
  ++clears_;
}

void ScreenConsole::moveTo(int row, int column) {
  cursorRow_ = std::clamp(row, 1, kScreenRows) - 1;
  cursorColumn_ = std::clamp(column, 1, kScreenColumns) - 1;
}

void ScreenConsole::newLine() {
  cursorColumn_ = 0;
  if (cursorRow_ + 1 < kScreenRows) {
    ++cursorRow_;
    return;
  }
  std::move(cells_.begin() + 1, cells_.end(), cells_.begin());
  cells_.back().fill(ScreenCell{' ', foreground_, background_});
}

// The cursor may stand just past column 80; the next byte wraps, as a
// terminal's deferred wrap does.
void ScreenConsole::put(char byte) {
  if (cursorColumn_ >= kScreenColumns) newLine();
  cells_[cursorRow_][cursorColumn_] = ScreenCell{byte, foreground_, background_};
  ++cursorColumn_;
}

void ScreenConsole::write(std::string_view text) {
  transcript_.append(text);
  for (char c : text) put(c);
}

void ScreenConsole::writeLine(std::string_view text) {
  write(text);
  transcript_.push_back('\n');
  newLine();
}

void ScreenConsole::bell() { ++bells_; }

void ScreenConsole::waitForKey() {
  ++keyWaits_;
  if (keyWaitHook_) keyWaitHook_(*this);
}

void ScreenConsole::onKeyWait(std::function<void(const ScreenConsole&)> hook) {
  keyWaitHook_ = std::move(hook);
}

const ScreenCell& ScreenConsole::cell(int row, int column) const {
  return cells_[std::clamp(row, 1, kScreenRows) - 1][std::clamp(column, 1, kScreenColumns) - 1];
}

std::string ScreenConsole::rowText(int row) const { return textAt(row, 1, kScreenColumns); }

std::string ScreenConsole::textAt(int row, int column, int length) const {
  std::string text;
  for (int c = column; c < column + length && c <= kScreenColumns; ++c) {
    text.push_back(cell(row, c).byte);
  }
  return text;
}

}  // namespace gazetron
