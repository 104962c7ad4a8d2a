// The command interpreter, for the editor step. (The copies of the finished
// files are the program's own work, through the file system.)
#pragma once

#include <string>

namespace gazetron {

class CommandRunner {
 public:
  virtual ~CommandRunner() = default;
  // Runs `editorCommand` on `fileName` (a DOS name) and waits for it to end;
  // its status is not examined. Throws PlatformError when the command cannot
  // be started.
  virtual void runEditor(const std::string& editorCommand, const std::string& fileName) = 0;
};

}  // namespace gazetron
