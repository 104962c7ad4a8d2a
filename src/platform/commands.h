// The command interpreter: the editor step and the DOS "copy" commands.
#pragma once

#include <string>

namespace gazetron {

// One "copy" of the finishing steps. `commandLine` is the DOS command line as
// the program forms it ("copy NEWS.ASC C:\BBS\TXT>nul"); `source` and
// `target` are its two names. A back-end with a DOS command interpreter runs
// the line; one without makes the copy itself with the same effect.
struct CopyCommand {
  std::string commandLine;
  std::string source;
  std::string target;
};

class CommandRunner {
 public:
  virtual ~CommandRunner() = default;
  // Runs `editorCommand` on `fileName` (a DOS name) and waits for it to end;
  // its status is not examined. Throws PlatformError when the command cannot
  // be started.
  virtual void runEditor(const std::string& editorCommand, const std::string& fileName) = 0;
  // Copies and waits. A copy that fails passes silently.
  virtual void copy(const CopyCommand& command) = 0;
};

}  // namespace gazetron
