// Test doubles for the process and the clock, shared by the boards on a
// real disk and the platform held in memory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"

namespace gazetron::testing {

class FakeProcess : public Process {
 public:
  std::string commandLine() override { return commandLineText; }
  std::vector<std::string> environmentStrings() override { return environment; }
  void reportError(std::string_view line) override { errors.emplace_back(line); }

  std::string commandLineText;
  std::vector<std::string> environment;
  std::vector<std::string> errors;
};

class FixedClock : public Clock {
 public:
  CalendarDate today() override { return date; }
  ClockTime now() override { return {date, 4, 30, 0}; }
  CalendarDate date{1996, 3, 15};
};

}  // namespace gazetron::testing
