// The command interpreter on Windows: the editor's command line runs as
// `COMSPEC /C <EDITOR setting> <news file>`, sharing the console, and the
// run waits for it to end. The EDITOR setting goes as the operator wrote
// it; the news file's name is one argument that cmd runs nothing of.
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

  // The process command line that runs `line`. For cmd.exe the line is
  // taken as it is (/S, in quotes) and a "!" is never expanded (/V:OFF).
  std::string interpreterCommandLine(const std::string& line) const;

 private:
  void run(const std::string& line);

  std::string comspec_;
  std::string workingDirectory_;
  Console* console_;
};

// A file name as one argument in a command line for cmd: in quotes that cmd
// does not take for quotes (they are escaped, so cmd's own quoting plays no
// part and the program gets them), and every character that means
// something to cmd escaped with "^" ("&", "|", "<", ">", "(", ")", "^", "%",
// "!", blanks and the like), so that it reaches the program as it is and
// runs nothing. Throws PlatformError (Bad file name) for a name no Windows
// file has that could not be kept whole: one holding a quote or a control
// character.
std::string commandArgument(const std::string& fileName);

}  // namespace gazetron
