#include "finish/copying.h"

#include "bulletin/run_context.h"

namespace gazetron {

namespace {

void showScreen(Console& console, const std::string& text) {
  console.clear();
  console.moveTo(5, 8);
  console.writeLine(text);
}

void runAll(RunContext& ctx, const std::vector<CopyCommand>& copies) {
  // With no PATH there is no target: a copy would land in the current
  // directory or the root, so none is made.
  if (ctx.settings.path.empty()) return;
  for (const CopyCommand& copy : copies) ctx.platform.commands.copy(copy);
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

void copyFiles(RunContext& ctx) {
  const Settings& s = ctx.settings;
  Console& console = ctx.platform.console;
  if (s.fileCopy != "N") {
    showScreen(console, "Copying files to " + s.path);
    runAll(ctx, pathCopies(ctx.plainFileName, ctx.ansiFileName, s.path));
  }
  if (s.altNews == "Y") {
    showScreen(console, "Copying NEWS.A?? files to ALTNEWS.A??");
    runAll(ctx, altNewsCopies(ctx.plainFileName, ctx.ansiFileName, s.path));
  }
}

}  // namespace gazetron
