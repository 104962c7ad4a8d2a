#include "finish/copying.h"

#include "bulletin/output_names.h"
#include "platform/platform.h"
#include "settings/settings.h"

namespace gazetron {

namespace {

void showScreen(Console& console, const std::string& text) {
  console.clear();
  console.moveTo(5, 8);
  console.writeLine(text);
}

void runAll(CommandRunner& commands, const Settings& s, const std::vector<CopyCommand>& copies) {
  // With no PATH there is no target: a copy would land in the current
  // directory or the root, so none is made.
  if (s.path.empty()) return;
  for (const CopyCommand& copy : copies) commands.copy(copy);
}

}  // namespace

CopyCommand copyCommand(const std::string& source, const std::string& target) {
  return {"copy " + source + " " + target + ">nul", source, target};
}

std::vector<CopyCommand> pathCopies(const std::string& plainName, const std::string& ansiName,
                                    const std::string& path) {
  return {copyCommand(plainName, path), copyCommand(ansiName, path)};
}

std::vector<CopyCommand> altNewsCopies(const std::string& plainName, const std::string& ansiName,
                                       const std::string& path) {
  return {copyCommand(path + "\\" + plainName, path + "\\ALTNEWS.ASC"),
          copyCommand(path + "\\" + ansiName, path + "\\ALTNEWS.ANS")};
}

void copyFiles(Platform& platform, const Settings& s, const OutputNames& outputs) {
  Console& console = platform.console;
  if (s.fileCopy.on) {
    showScreen(console, "Copying files to " + s.path);
    runAll(platform.commands, s, pathCopies(outputs.plain, outputs.ansi, s.path));
  }
  if (s.altNews.on) {
    showScreen(console, "Copying NEWS.A?? files to ALTNEWS.A??");
    runAll(platform.commands, s, altNewsCopies(outputs.plain, outputs.ansi, s.path));
  }
}

}  // namespace gazetron
