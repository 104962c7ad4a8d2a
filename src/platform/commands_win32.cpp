#include "platform/commands_win32.h"

#include <vector>

#include "platform/files_win32.h"
#include "platform/platform_error.h"
#include "platform/windows_api.h"

namespace gazetron {

Win32CommandRunner::Win32CommandRunner(std::string comspec, std::string workingDirectory,
                                       Console* console)
    : comspec_(std::move(comspec)),
      workingDirectory_(std::move(workingDirectory)),
      console_(console) {}

// The interpreter's own name is quoted, so one under "C:\Program Files"
// still starts; the line after /C is the program's, untouched.
std::string Win32CommandRunner::interpreterCommandLine(const std::string& line) const {
  bool quoted = !comspec_.empty() && comspec_.front() == '"';
  bool needsQuotes = !quoted && comspec_.find_first_of(" \t") != std::string::npos;
  std::string program = needsQuotes ? "\"" + comspec_ + "\"" : comspec_;
  return program + " /C " + line;
}

void Win32CommandRunner::run(const std::string& line) {
  std::string commandLine = interpreterCommandLine(line);
  std::vector<char> writable(commandLine.begin(), commandLine.end());
  writable.push_back('\0');
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  BOOL started = ::CreateProcessA(nullptr, writable.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                  workingDirectory_.empty() ? nullptr : workingDirectory_.c_str(),
                                  &startup, &child);
  DWORD error = started ? 0 : ::GetLastError();
  if (!started) {
    throw PlatformError(win32DosErrorText(error), comspec_,
                        "cannot start the command interpreter: " + win32ErrorMessage(error));
  }
  ::CloseHandle(child.hThread);
  ::WaitForSingleObject(child.hProcess, INFINITE);
  ::CloseHandle(child.hProcess);
}

void Win32CommandRunner::runEditor(const std::string& editorCommand, const std::string& fileName) {
  // The interpreter would see the line only up to a NUL byte.
  if (editorCommand.find('\0') != std::string::npos || fileName.find('\0') != std::string::npos) {
    throw PlatformError(kBadFileName, fileName, "the editor command holds a NUL byte");
  }
  if (console_ != nullptr) console_->suspend();
  try {
    run(editorCommand + " " + fileName);
  } catch (...) {
    if (console_ != nullptr) console_->resume();
    throw;
  }
  if (console_ != nullptr) console_->resume();
}

}  // namespace gazetron
