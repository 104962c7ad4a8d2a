#include "run/check.h"

#include "bulletin/program_end.h"
#include "run/dry_platform.h"
#include "run/run.h"
#include "run/run_context.h"

namespace gazetron {

namespace {

const char* meaningOf(int status) {
  switch (status) {
    case kExitFinished:
      return "every step done";
    case kExitHostFailure:
      return "a file, directory or lock the host refused";
    case kExitFatalError:
      return "a colour code or date fault";
    case kExitConfigMissing:
      return "the configuration missing or empty";
    case kExitNewsMissing:
      return "the news file missing or empty";
    case kExitCopyNotMade:
      return "a copy into PATH not made";
    default:
      return "";
  }
}

}  // namespace

bool isCheckRequest(const std::string& commandLine) {
  size_t start = commandLine.find_first_not_of(' ');
  return start != std::string::npos && commandLine.substr(start) == "--check";
}

int runCheck(Platform& platform) {
  DryPlatform dry(platform);
  RunContext ctx(dry.platform());
  WalkNotes notes;
  ctx.bulletin.notes = &notes;
  const int status = runWith(ctx);

  Console& console = platform.console;
  const Settings& s = ctx.settings;
  console.writeLine(
      "GAZETRON --check: " +
      (ctx.configFilePath.empty() ? std::string("no configuration") : ctx.configFilePath) +
      (s.newsFileName.empty() ? std::string() : " and " + s.newsFileName) +
      ", read as a run would; nothing was written, deleted or run");
  for (const std::string& warning : ctx.warnings) console.writeLine("warning: " + warning);
  const bool rewrites =
      s.delFile.on && s.delEntry != 0 && (status == kExitFinished || status == kExitCopyNotMade);
  for (const std::string& entry : notes.expired) {
    console.writeLine("expires: " + entry +
                      (rewrites ? " (leaves the bulletin and the news file)"
                                : " (leaves the bulletin; the news file keeps it)"));
  }
  for (const std::string& wide : notes.tooWide) {
    console.writeLine("too wide: " + wide);
  }
  for (const std::string& clash : notes.clashes) console.writeLine("clash: " + clash);
  // The line the run's end would put on the error stream.
  if (status != kExitFinished && !dry.process.errors.empty()) {
    std::string end = dry.process.errors.back();
    if (end.rfind("gazetron: ", 0) == 0) end.erase(0, 10);
    console.writeLine("stops: " + end);
  }
  console.writeLine("The run would end with exit status " + std::to_string(status) + " (" +
                    meaningOf(status) + ").");
  console.flush();
  return status;
}

}  // namespace gazetron
