// A whole platform held in memory: the 80 x 25 screen, a MemoryFileSystem,
// a scripted process, a fixed date and a command runner that copies inside
// the memory file system. A run on it touches no disk and starts no program:
//
//   FakePlatform fake;
//   fake.process.environment = {"GAZETRON=C:\\BBS"};
//   fake.files.makeDirectory("C:\\BBS");
//   fake.files.write("C:\\BBS\\GAZETRON.CFG", ...);
//   int status = gazetron::run(fake.platform());
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/commands.h"
#include "platform/platform.h"
#include "platform/screen_console.h"
#include "support/fakes.h"
#include "support/memory_file_system.h"

namespace gazetron::testing {

// Records every editor run; the editor is not run (`onEditor` stands in for
// it).
class MemoryCommandRunner : public CommandRunner {
 public:
  // `files` must outlive the runner.
  explicit MemoryCommandRunner(MemoryFileSystem& files) : files_(files) {}

  void runEditor(const std::string& editorCommand, const std::string& fileName) override;

  // "editor command" + " " + the news file's DOS name, one per run.
  std::vector<std::string> editorRuns;
  std::function<void()> onEditor;

 private:
  MemoryFileSystem& files_;
};

class FakePlatform {
 public:
  FakePlatform() = default;
  // The platform refers to the members of this object.
  FakePlatform(const FakePlatform&) = delete;
  FakePlatform& operator=(const FakePlatform&) = delete;

  // For `gazetron::run`; valid as long as this object.
  Platform& platform() { return platform_; }

  ScreenConsole screen;
  MemoryFileSystem files;
  FakeProcess process;
  FixedClock clock;
  MemoryCommandRunner commands{files};

 private:
  Platform platform_{screen, files, process, clock, commands};
};

}  // namespace gazetron::testing
