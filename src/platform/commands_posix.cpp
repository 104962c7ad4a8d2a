#include "platform/commands_posix.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/exit_actions_posix.h"
#include "platform/platform_error.h"

extern char** environ;

namespace gazetron {

namespace {

bool isExecutableFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string shellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted.push_back(c);
    }
  }
  quoted += "'";
  return quoted;
}

PosixCommandRunner::PosixCommandRunner(DosNames& names, std::string searchPath, Console* console)
    : names_(names), searchPath_(std::move(searchPath)), console_(console) {}

// DOS commands are case-blind and the setting arrives upper-cased, so the
// program is looked for case-blind along PATH.
std::string PosixCommandRunner::findProgram(const std::string& word) {
  if (word.find('/') != std::string::npos || word.find('\\') != std::string::npos) {
    std::string host = names_.resolve(word);
    return isExecutableFile(host) ? host : std::string{};
  }
  size_t start = 0;
  while (start <= searchPath_.size()) {
    size_t end = searchPath_.find(':', start);
    if (end == std::string::npos) end = searchPath_.size();
    // An empty entry is the current directory.
    std::string directory = end > start ? searchPath_.substr(start, end - start) : std::string(".");
    start = end + 1;
    std::string match = DosNames::findInDirectory(directory, word);
    if (!match.empty()) {
      std::string candidate = joinPath(directory, match);
      if (isExecutableFile(candidate)) return candidate;
    }
  }
  return {};
}

std::string PosixCommandRunner::editorShellCommand(const std::string& editorCommand,
                                                   const std::string& fileName) {
  size_t start = editorCommand.find_first_not_of(" \t");
  if (start == std::string::npos) return {};
  size_t end = editorCommand.find_first_of(" \t", start);
  std::string word = editorCommand.substr(start, end - start);
  std::string rest = end == std::string::npos ? std::string{} : editorCommand.substr(end);
  std::string program = findProgram(word);
  if (program.empty()) return {};
  return shellQuote(program) + rest + " " + shellQuote(names_.resolve(fileName));
}

void PosixCommandRunner::runEditor(const std::string& editorCommand, const std::string& fileName) {
  // The shell would see the command only up to a NUL byte.
  if (editorCommand.find('\0') != std::string::npos || fileName.find('\0') != std::string::npos) {
    throw PlatformError(kBadFileName, fileName, "the editor command holds a NUL byte");
  }
  std::string command = editorShellCommand(editorCommand, fileName);
  if (command.empty()) {
    throw PlatformError(kFileNotFound, editorCommand, "the editor was not found on PATH");
  }
  if (console_ != nullptr) console_->suspend();
  int error = 0;
  {
    // A Ctrl+C at the editor is the editor's business, not the end of the
    // run, as with system(): the editor gets the signals, the run goes on.
    InterruptsToChild interrupts;
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    // The editor gets back at their defaults the interrupts (unless the
    // program was started with them ignored) and the signals this program
    // ignores.
    sigset_t defaults;
    defaultSignalsForCommands(defaults);
    for (int signal : {SIGINT, SIGQUIT}) {
      if (sigismember(&interrupts.childDefaults(), signal)) sigaddset(&defaults, signal);
    }
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    pid_t child;
    error =
        ::posix_spawn(&child, "/bin/sh", nullptr, &attributes, const_cast<char**>(argv), environ);
    ::posix_spawnattr_destroy(&attributes);
    if (error == 0) {
      int status;
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
    }
  }
  if (console_ != nullptr) console_->resume();
  if (error != 0) {
    throw PlatformError(
        kFileNotFound, "/bin/sh",
        std::string("cannot start the command interpreter: ") + std::strerror(error));
  }
}

}  // namespace gazetron
