// The process's view of the host: its command line, its environment
// strings and the error stream.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gazetron {

class Process {
 public:
  virtual ~Process() = default;
  // The command-line text after the program name, words joined by spaces.
  virtual std::string commandLine() = 0;
  // The environment strings ("NAME=value"), in the order the host gives them.
  virtual std::vector<std::string> environmentStrings() = 0;
  // One line for the operator's error stream (stderr). The bytes are code
  // page 437 and are shown as the console shows them, control bytes as
  // their glyphs.
  virtual void reportError(std::string_view line) = 0;
  // Whether standard input is a terminal, where someone can type: an
  // editor started without one would wait for nobody.
  virtual bool inputIsTerminal() = 0;
};

}  // namespace gazetron
