#include "platform/commands_win32.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <vector>

#include "platform/files_win32.h"
#include "platform/platform_error.h"

namespace gazetron {

Win32CommandRunner::Win32CommandRunner(std::string comspec, std::string workingDirectory,
                                       std::function<void()> beforeCommand,
                                       std::function<void()> afterCommand)
    : comspec_(std::move(comspec)),
      workingDirectory_(std::move(workingDirectory)),
      beforeCommand_(std::move(beforeCommand)),
      afterCommand_(std::move(afterCommand)) {}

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
  // The interpreter inherits the standard handles, so the editor gets the
  // console and the copies' messages go where the program's output goes.
  if (!::CreateProcessA(nullptr, writable.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        workingDirectory_.empty() ? nullptr : workingDirectory_.c_str(),
                        &startup, &child)) {
    DWORD error = ::GetLastError();
    throw PlatformError(win32DosErrorText(error), comspec_,
                        "cannot start the command interpreter: " + win32ErrorMessage(error));
  }
  ::CloseHandle(child.hThread);
  ::WaitForSingleObject(child.hProcess, INFINITE);
  ::CloseHandle(child.hProcess);
}

void Win32CommandRunner::runEditor(const std::string& editorCommand,
                                   const std::string& fileName) {
  if (beforeCommand_) beforeCommand_();
  try {
    run(editorCommand + " " + fileName);
  } catch (...) {
    if (afterCommand_) afterCommand_();
    throw;
  }
  if (afterCommand_) afterCommand_();
}

void Win32CommandRunner::copy(const CopyCommand& command) { run(command.commandLine); }

}  // namespace gazetron
