// The process's view of the host on Windows: the command-line text after
// the program's name, the environment block in its own order, the local
// date.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/process.h"

namespace gazetron {

class Win32Process : public Process {
 public:
  // `console`, when not null, is the console the error stream may share a
  // screen with; it must outlive the process.
  explicit Win32Process(Console* console = nullptr) : console_(console) {}

  std::string commandLine() override;
  std::vector<std::string> environmentStrings() override;
  void reportError(std::string_view line) override;
  bool inputIsTerminal() override;

 private:
  Console* console_;
};

class Win32Clock : public Clock {
 public:
  CalendarDate today() override;
  ClockTime now() override;
  int utcOffsetMinutes(CalendarDate date) override;
};

// What follows the program's name in a Windows command line, with the
// blanks that separate it from the name left out. The name ends at its
// closing quote when it starts with one, otherwise at the first blank or
// tab, the way the C runtime splits it.
std::string commandTail(std::string_view commandLine);

// The strings of an environment block: "NAME=value" entries, each ended by
// a zero byte, the block ended by an empty one.
std::vector<std::string> environmentBlockStrings(const char* block);

}  // namespace gazetron
