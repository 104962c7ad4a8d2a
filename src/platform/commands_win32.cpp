#include "platform/commands_win32.h"

#include <optional>
#include <vector>

#include "platform/files_win32.h"
#include "platform/platform_error.h"
#include "platform/windows_api.h"

namespace gazetron {

namespace {

// Sets an environment variable of this process for as long as it lives
// (the interpreter inherits it), then puts the old value back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    DWORD length = ::GetEnvironmentVariableA(name, nullptr, 0);
    if (length > 0) {
      std::string old(length, '\0');
      DWORD got = ::GetEnvironmentVariableA(name, old.data(), length);
      if (got < length) {
        old.resize(got);
        old_ = old;
      }
    }
    ::SetEnvironmentVariableA(name, value);
  }
  ~ScopedVariable() { ::SetEnvironmentVariableA(name_, old_ ? old_->c_str() : nullptr); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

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

void Win32CommandRunner::run(const std::string& line, bool quiet) {
  std::string commandLine = interpreterCommandLine(line);
  std::vector<char> writable(commandLine.begin(), commandLine.end());
  writable.push_back('\0');
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  HANDLE nul = INVALID_HANDLE_VALUE;
  if (quiet) {
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    nul = ::CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        &inheritable, OPEN_EXISTING, 0, nullptr);
    if (nul != INVALID_HANDLE_VALUE) {
      startup.dwFlags = STARTF_USESTDHANDLES;
      startup.hStdInput = nul;
      startup.hStdOutput = nul;
      startup.hStdError = nul;
    }
  }
  PROCESS_INFORMATION child{};
  BOOL started = ::CreateProcessA(nullptr, writable.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                  workingDirectory_.empty() ? nullptr : workingDirectory_.c_str(),
                                  &startup, &child);
  DWORD error = started ? 0 : ::GetLastError();
  if (nul != INVALID_HANDLE_VALUE) ::CloseHandle(nul);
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
    run(editorCommand + " " + fileName, false);
  } catch (...) {
    if (console_ != nullptr) console_->resume();
    throw;
  }
  if (console_ != nullptr) console_->resume();
}

// Run by hand, cmd.exe's copy asks before it replaces a file; with its
// messages on NUL the question would wait unseen and the bulletin would
// not be replaced. COPYCMD=/Y answers it as a batch file's copy does, and
// the copy's own messages, errors included, go to NUL.
void Win32CommandRunner::copy(const CopyCommand& command) {
  // A line cut at a NUL byte would copy to another file.
  if (command.commandLine.find('\0') != std::string::npos) return;
  ScopedVariable overwrite("COPYCMD", "/Y");
  run(command.commandLine, true);
}

}  // namespace gazetron
