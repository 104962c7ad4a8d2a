// Every host service the program uses, bundled; the run receives one.
#pragma once

#include <memory>

#include "platform/clock.h"
#include "platform/commands.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/process.h"

namespace gazetron {

struct Platform {
  Console& console;
  FileSystem& files;
  Process& process;
  Clock& clock;
  CommandRunner& commands;
};

// The real host: the terminal (or a plain log when stdout is not one), the
// real file system, the process's own environment and the local date.
class RealPlatform {
 public:
  RealPlatform(int argc, char** argv);
  ~RealPlatform();
  RealPlatform(const RealPlatform&) = delete;
  RealPlatform& operator=(const RealPlatform&) = delete;

  Platform& platform();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace gazetron
