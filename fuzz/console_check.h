// The in-memory screen, with every colour the program sets checked against
// what a console can show (foreground 0-31, background 0-15) before the
// screen clamps it.
#pragma once

#include "fuzz_check.h"
#include "support/screen_console.h"

namespace gazetron::fuzzing {

class CheckedScreen : public ScreenConsole {
 public:
  void setColours(int foreground, int background) override {
    FUZZ_CHECK(foreground >= 0 && foreground <= 31, "a console foreground is 0-31");
    FUZZ_CHECK(background >= 0 && background <= 15, "a console background is 0-15");
    ScreenConsole::setColours(foreground, background);
  }
};

}  // namespace gazetron::fuzzing
