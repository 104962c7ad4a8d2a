// The command interpreter on Windows: every command line, the editor's and
// the DOS "copy" lines alike, runs as `COMSPEC /C <line>` exactly as the
// program formed it, and the run waits for it to end. The editor shares the
// console; a copy runs with its standard handles on NUL and with COPYCMD=/Y,
// so it replaces an existing target without asking, and a failure passes
// unseen.
#pragma once

#include <functional>
#include <string>

#include "platform/commands.h"

namespace gazetron {

class Win32CommandRunner : public CommandRunner {
 public:
  // `comspec` is the interpreter (the COMSPEC value, or "cmd.exe");
  // commands run in `workingDirectory`, or in the process's current
  // directory when it is empty. `beforeCommand` and `afterCommand` hand the
  // console over to the editor and take it back.
  explicit Win32CommandRunner(std::string comspec, std::string workingDirectory = {},
                              std::function<void()> beforeCommand = {},
                              std::function<void()> afterCommand = {});

  void runEditor(const std::string& editorCommand, const std::string& fileName) override;
  void copy(const CopyCommand& command) override;

  // The process command line that runs `line`.
  std::string interpreterCommandLine(const std::string& line) const;

 private:
  // `quiet` puts the interpreter's standard handles on NUL.
  void run(const std::string& line, bool quiet);

  std::string comspec_;
  std::string workingDirectory_;
  std::function<void()> beforeCommand_;
  std::function<void()> afterCommand_;
};

}  // namespace gazetron
