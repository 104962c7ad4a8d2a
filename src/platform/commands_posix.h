// The command interpreter on POSIX: the editor runs through /bin/sh -c. While
// it runs, SIGINT and SIGQUIT (Ctrl+C, Ctrl+\ at the terminal) are the
// editor's alone: the program ignores them until the editor has ended.
#pragma once

#include <string>

#include "platform/commands.h"
#include "platform/console.h"
#include "platform/dos_names_posix.h"

namespace gazetron {

class PosixCommandRunner : public CommandRunner {
 public:
  // `searchPath` is the PATH to find the editor on. `console` is suspended
  // while the editor runs; it may be null.
  // `names` and `console` must outlive the runner.
  PosixCommandRunner(DosNames& names, std::string searchPath, Console* console = nullptr);

  void runEditor(const std::string& editorCommand, const std::string& fileName) override;

  // The shell command line that runs the editor, or empty when its first
  // word is found nowhere.
  std::string editorShellCommand(const std::string& editorCommand, const std::string& fileName);

 private:
  std::string findProgram(const std::string& word);

  DosNames& names_;
  std::string searchPath_;
  Console* console_;
};

std::string shellQuote(const std::string& text);

}  // namespace gazetron
