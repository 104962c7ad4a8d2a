#include "platform/commands_win32.h"
#include "platform/console_input_win32.h"
#include "platform/console_win32.h"
#include "platform/files_win32.h"
#include "platform/platform.h"
#include "platform/process_win32.h"
#include "platform/windows_api.h"

namespace gazetron {

namespace {

std::string commandInterpreter() {
  DWORD length = ::GetEnvironmentVariableA("COMSPEC", nullptr, 0);
  std::string value(length, '\0');
  if (length > 0) value.resize(::GetEnvironmentVariableA("COMSPEC", value.data(), length));
  return value.empty() || value.size() >= length ? "cmd.exe" : value;
}

}  // namespace

struct RealPlatform::Parts {
  Parts()
      : console(makeConsole(::GetStdHandle(STD_OUTPUT_HANDLE), keys)),
        process(console.get()),
        commands(commandInterpreter(), {}, console.get()),
        platform{*console, files, process, clock, commands} {}

  // First, so that it ends last: it puts the keyboard back after the console
  // has written its last bytes.
  ConsoleInput keys;
  std::unique_ptr<Console> console;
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
