// The command interpreter on Windows: every command line, the editor's and
// the DOS "copy" lines alike, runs as `COMSPEC /C <line>` exactly as the
// program formed it, and the run waits for it to end.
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

  void runEditor(const std::string& editorCommand,
                 const std::string& fileName) override;
  void copy(const CopyCommand& command) override;

  // The process command line that runs `line`.
  std::string interpreterCommandLine(const std::string& line) const;

 private:
  void run(const std::string& line);

  std::string comspec_;
  std::string workingDirectory_;
  std::function<void()> beforeCommand_;
  std::function<void()> afterCommand_;
};

}  // namespace gazetron
