#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "platform/commands_posix.h"
#include "platform/cp437.h"
#include "platform/files_posix.h"
#include "platform/platform.h"
#include "platform/terminal_console_posix.h"
#include "platform/terminal_input_posix.h"

extern char** environ;

namespace gazetron {

namespace {

class PosixProcess : public Process {
 public:
  // `console`, when not null, is the console the error stream may share a
  // screen with; it must outlive the process.
  PosixProcess(int argc, char** argv, Console* console) : console_(console) {
    for (int i = 1; i < argc; ++i) {
      if (i > 1) commandLine_ += ' ';
      commandLine_ += argv[i];
    }
  }
  std::string commandLine() override { return commandLine_; }
  bool inputIsTerminal() override { return ::isatty(STDIN_FILENO) == 1; }
  std::vector<std::string> environmentStrings() override {
    std::vector<std::string> strings;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
      strings.emplace_back(*entry);
    }
    return strings;
  }
  void reportError(std::string_view line) override {
    // Shown as the console shows text: an escape byte in a name cannot
    // reach the operator's terminal as an escape.
    std::string text = cp437ToUtf8(line);
    text.push_back('\n');
    // On the screen's own terminal the line is the terminal's, in its own
    // colours, not the ones the last screen set.
    const bool shared = console_ != nullptr && console_->errorStreamOnScreen();
    if (shared) console_->suspend();
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
    if (shared) console_->resume();
  }

 private:
  std::string commandLine_;
  Console* console_;
};

class LocalClock : public Clock {
 public:
  CalendarDate today() override { return now().date; }
  ClockTime now() override {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return {{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
            local.tm_hour,
            local.tm_min,
            local.tm_sec};
  }
  int utcOffsetMinutes(CalendarDate date) override {
    std::tm midnight{};
    midnight.tm_year = date.year - 1900;
    midnight.tm_mon = date.month - 1;
    midnight.tm_mday = date.day;
    midnight.tm_isdst = -1;
    std::time_t moment = std::mktime(&midnight);
    // A day the host cannot place: today's offset.
    if (moment == static_cast<std::time_t>(-1)) moment = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&moment, &local) == nullptr) return 0;
    return static_cast<int>(local.tm_gmtoff / 60);
  }
};

std::string searchPath() {
  const char* path = ::getenv("PATH");
  return path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
}

}  // namespace

struct RealPlatform::Parts {
  Parts(int argc, char** argv)
      : console(makeConsole(1, keys)),
        process(argc, argv, console.get()),
        files(names),
        commands(names, searchPath(), console.get()),
        platform{*console, files, process, clock, commands} {}

  // First, so that it ends last: it puts the terminal back after the console
  // has written its last bytes.
  TerminalInput keys;
  std::unique_ptr<Console> console;
  DosNames names;
  PosixProcess process;
  PosixFileSystem files;
  LocalClock clock;
  PosixCommandRunner commands;
  Platform platform;
};

RealPlatform::RealPlatform(int argc, char** argv) : parts_(std::make_unique<Parts>(argc, argv)) {}

RealPlatform::~RealPlatform() = default;

Platform& RealPlatform::platform() { return parts_->platform; }

}  // namespace gazetron
