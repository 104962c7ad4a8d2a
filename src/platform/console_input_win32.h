// The keyboard on Windows. When standard input is a console, keys are read
// as console input without line editing or echo while the program holds it
// (a modifier key alone is no key, as on the PC); input that is not a
// console gives no keys and never waits. The input's console mode is put
// back on every way out: when this object ends, and on Ctrl+C and
// Ctrl+Break. The control handler shares one saved state, so one
// ConsoleInput lives at a time.
#pragma once

#include "platform/key_input.h"

namespace gazetron {

class ConsoleInput : public KeyInput {
 public:
  // The process's standard input.
  ConsoleInput();
  // `input` is a Windows handle (HANDLE). Takes the keyboard at once.
  explicit ConsoleInput(void* input);
  ~ConsoleInput() override;
  ConsoleInput(const ConsoleInput&) = delete;
  ConsoleInput& operator=(const ConsoleInput&) = delete;

  void waitForKey() override;
  void suspend() override;
  void resume() override;

 private:
  bool readKeyPress();

  void* input_;
  bool isConsole_ = false;
  bool inputEnded_ = false;
};

}  // namespace gazetron
