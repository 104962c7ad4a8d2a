#include "platform/commands_posix.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/platform_error.h"

extern char** environ;

namespace gazetron {

namespace {

bool isExecutableFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string baseName(const std::string& hostPath) {
  size_t slash = hostPath.find_last_of('/');
  return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

bool copyBytes(const std::string& from, const std::string& to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = true;
  char block[1 << 16];
  for (;;) {
    ssize_t n = ::read(in, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::write(out, block + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) {
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  ::close(in);
  if (::close(out) != 0) ok = false;
  return ok;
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
    std::string directory = searchPath_.substr(start, end - start);
    start = end + 1;
    if (directory.empty()) directory = ".";
    std::string match = DosNames::findInDirectory(directory, word);
    if (!match.empty()) {
      std::string candidate = directory + "/" + match;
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
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t child;
  int error = ::posix_spawn(&child, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ);
  if (error == 0) {
    int status;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (console_ != nullptr) console_->resume();
  if (error != 0) {
    throw PlatformError(
        kFileNotFound, "/bin/sh",
        std::string("cannot start the command interpreter: ") + std::strerror(error));
  }
}

void PosixCommandRunner::copy(const CopyCommand& command) {
  if (command.source.empty() || command.target.empty()) return;
  // A name cut at a NUL byte would name another file.
  if (command.source.find('\0') != std::string::npos ||
      command.target.find('\0') != std::string::npos) {
    return;
  }
  std::string source = names_.resolve(command.source);
  struct stat from;
  if (::stat(source.c_str(), &from) != 0 || !S_ISREG(from.st_mode)) return;
  std::string target = names_.resolve(command.target);
  if (isDirectory(target)) {
    std::string name = baseName(source);
    std::string match = DosNames::findInDirectory(target, name);
    target += "/" + (match.empty() ? name : match);
  } else if (!isDirectory(parentDirectory(target))) {
    return;
  }
  struct stat to;
  if (::stat(target.c_str(), &to) == 0 && (to.st_dev == from.st_dev && to.st_ino == from.st_ino)) {
    return;  // a file cannot be copied onto itself
  }
  copyBytes(source, target);
}

}  // namespace gazetron
