// The keyboard a console reads its keys from: the host's standard input,
// which may be a terminal even when the console's output is not one.
#pragma once

namespace gazetron {

class KeyInput {
 public:
  virtual ~KeyInput() = default;

  // Waits for one key and discards it (a key that sends several codes counts
  // once). Returns at once when no key can ever come: the input is no
  // keyboard, or it has ended.
  virtual void waitForKey() = 0;
  // Gives the keyboard back as the program found it, for another program
  // (the editor); `resume` takes it again.
  virtual void suspend() = 0;
  virtual void resume() = 0;
};

}  // namespace gazetron
