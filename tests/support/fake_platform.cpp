#include "support/fake_platform.h"

#include "platform/platform_error.h"

namespace gazetron::testing {

void MemoryCommandRunner::runEditor(const std::string& editorCommand, const std::string& fileName) {
  editorRuns.push_back(editorCommand + " " + fileName);
  if (onEditor) onEditor();
}

void MemoryCommandRunner::copy(const CopyCommand& command) {
  copies.push_back(command.commandLine);
  try {
    // Read whole before the target is opened, so a file copied onto itself
    // stays whole, as DOS copy leaves it.
    std::string bytes = files_.read(command.source);
    std::string target = command.target;
    if (files_.isDirectory(target)) {
      std::string source = files_.hostName(command.source);
      size_t slash = source.find_last_of('/');
      target += "\\" + (slash == std::string::npos ? source : source.substr(slash + 1));
    }
    auto out = files_.openWrite(target);
    out->write(bytes);
    out->close();
  } catch (const PlatformError&) {
    // The program sends copy's own messages to nul: a failure shows nowhere.
  }
}

}  // namespace gazetron::testing
