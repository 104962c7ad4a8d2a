// A whole platform held in memory: the 80 x 25 screen, a MemoryFileSystem,
// a scripted process, a fixed date and a command runner that records the
// editor runs. A run on it touches no disk and starts no program:
//
//   FakePlatform fake;
//   fake.process.environment = {"GAZETRON=C:\\BBS"};
//   fake.files.makeDirectory("C:\\BBS");
//   fake.files.write("C:\\BBS\\GAZETRON.CFG", ...);
//   int status = gazetron::run(fake.platform());
#pragma once

#include "platform/platform.h"
#include "support/fakes.h"
#include "support/memory_file_system.h"
#include "support/screen_console.h"

namespace gazetron::testing {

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
  RecordingCommandRunner commands;

 private:
  Platform platform_{screen, files, process, clock, commands};
};

}  // namespace gazetron::testing
