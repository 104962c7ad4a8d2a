// The command interpreter on Windows: the editor's command line runs as
// `COMSPEC /C <line>` exactly as the program formed it, sharing the
// console, and the run waits for it to end.
#pragma once

#include <string>

#include "platform/commands.h"
#include "platform/console.h"

namespace gazetron {

class Win32CommandRunner : public CommandRunner {
 public:
  // `comspec` is the interpreter (the COMSPEC value, or "cmd.exe");
  // commands run in `workingDirectory`, or in the process's current
  // directory when it is empty. `console` is suspended while the editor
  // runs; it may be null, and must outlive the runner otherwise.
  explicit Win32CommandRunner(std::string comspec, std::string workingDirectory = {},
                              Console* console = nullptr);

  void runEditor(const std::string& editorCommand, const std::string& fileName) override;

  // The process command line that runs `line`.
  std::string interpreterCommandLine(const std::string& line) const;

 private:
  void run(const std::string& line);

  std::string comspec_;
  std::string workingDirectory_;
  Console* console_;
};

}  // namespace gazetron
