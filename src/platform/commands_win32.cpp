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

namespace {

bool isCmd(const std::string& comspec) {
  std::string name = comspec;
  if (!name.empty() && name.front() == '"') name.erase(0, 1);
  if (!name.empty() && name.back() == '"') name.pop_back();
  size_t separator = name.find_last_of("\\/:");
  if (separator != std::string::npos) name.erase(0, separator + 1);
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return name == "cmd.exe" || name == "cmd";
}

// What cmd takes as it is: letters, digits, the parts of a path, and every
// byte above ASCII (a lead byte of a double-byte code page is never split
// from its trail byte).
bool cmdTakesAsItIs(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '\\' ||
         c == '/' || c == ':' || c == '.' || c == '_' || c == '-' || c >= 0x80;
}

}  // namespace

std::string commandArgument(const std::string& fileName) {
  std::string argument = "^\"";
  for (unsigned char c : fileName) {
    if (c == '"' || c < 0x20 || c == 0x7F) {
      throw PlatformError(kBadFileName, fileName,
                          "a file name cannot hold a quote or a control character");
    }
    if (!cmdTakesAsItIs(c)) argument.push_back('^');
    argument.push_back(static_cast<char>(c));
  }
  return argument + "^\"";
}

// The interpreter's own name is quoted, so one under "C:\Program Files"
// still starts. cmd takes the line after /S /C whole, between the first
// and the last quote; another interpreter gets it as it is.
std::string Win32CommandRunner::interpreterCommandLine(const std::string& line) const {
  bool quoted = !comspec_.empty() && comspec_.front() == '"';
  bool needsQuotes = !quoted && comspec_.find_first_of(" \t") != std::string::npos;
  std::string program = needsQuotes ? "\"" + comspec_ + "\"" : comspec_;
  if (isCmd(comspec_)) return program + " /V:OFF /S /C \"" + line + "\"";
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
  std::string line = editorCommand + " " + commandArgument(withoutTrailingBlanks(fileName));
  if (console_ != nullptr) console_->suspend();
  try {
    run(line);
  } catch (...) {
    if (console_ != nullptr) console_->resume();
    throw;
  }
  if (console_ != nullptr) console_->resume();
}

}  // namespace gazetron
