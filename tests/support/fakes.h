// Test doubles for the process, the clock and the command interpreter,
// shared by the boards on a real disk, the platform held in memory and the
// fuzz targets.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/commands.h"
#include "platform/process.h"

namespace gazetron::testing {

class FakeProcess : public Process {
 public:
  std::string commandLine() override { return commandLineText; }
  std::vector<std::string> environmentStrings() override { return environment; }
  void reportError(std::string_view line) override { errors.emplace_back(line); }
  bool inputIsTerminal() override { return inputTerminal; }

  std::string commandLineText;
  bool inputTerminal = true;
  std::vector<std::string> environment;
  std::vector<std::string> errors;
};

class FixedClock : public Clock {
 public:
  CalendarDate today() override { return date; }
  ClockTime now() override { return {date, 4, 30, 0}; }
  // Summer time from April to September, an hour more.
  int utcOffsetMinutes(CalendarDate day) override {
    return day.month >= 4 && day.month <= 9 ? offsetMinutes + 60 : offsetMinutes;
  }
  CalendarDate date{1996, 3, 15};
  int offsetMinutes = 60;
};

// Records every editor run; the editor itself is not run (`onEditor`
// stands in for it, and may throw as a command that cannot start does).
class RecordingCommandRunner : public CommandRunner {
 public:
  void runEditor(const std::string& editorCommand, const std::string& fileName) override {
    editorRuns.push_back(editorCommand + " " + fileName);
    if (onEditor) onEditor();
  }

  // "editor command" + " " + the news file's DOS name, one per run.
  std::vector<std::string> editorRuns;
  std::function<void()> onEditor;
};

}  // namespace gazetron::testing
