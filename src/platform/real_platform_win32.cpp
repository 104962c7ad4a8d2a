#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/commands_win32.h"
#include "platform/console_win32.h"
#include "platform/files_win32.h"
#include "platform/platform.h"
#include "platform/process_win32.h"

namespace gazetron {

namespace {

std::string commandInterpreter() {
  char value[MAX_PATH + 1];
  DWORD length = ::GetEnvironmentVariableA("COMSPEC", value, sizeof value);
  if (length == 0 || length >= sizeof value) return "cmd.exe";
  return std::string(value, length);
}

}  // namespace

struct RealPlatform::Parts {
  Parts()
      : commands(commandInterpreter(), {}, [this] { console.suspend(); },
                 [this] { console.resume(); }),
        platform{console, files, process, clock, commands} {}

  Win32Console console;
  Win32Process process;
  Win32FileSystem files;
  Win32Clock clock;
  Win32CommandRunner commands;
  Platform platform;
};

// Windows hands over the command line whole; argc and argv are not needed.
RealPlatform::RealPlatform(int, char**) : parts_(std::make_unique<Parts>()) {}

RealPlatform::~RealPlatform() = default;

Platform& RealPlatform::platform() { return parts_->platform; }

}  // namespace gazetron
