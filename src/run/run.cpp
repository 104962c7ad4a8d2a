#include "run/run.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>

#include "bulletin/program_end.h"
#include "bulletin/walk.h"
#include "finish/copying.h"
#include "finish/finish_screen.h"
#include "finish/preview.h"
#include "finish/rewrite.h"
#include "platform/platform_error.h"
#include "run/check.h"
#include "run/name_clashes.h"
#include "run/run_context.h"
#include "run/start_up.h"

namespace gazetron {

void writeErrorLine(RunContext& ctx, std::string_view text) {
  ctx.platform.process.reportError("gazetron: " + std::string(text));
}

namespace {

// The run's last line on the error stream, which a listener hears too.
void reportEnd(RunContext& ctx, std::string_view text) {
  ctx.bulletin.notes.ends(text);
  writeErrorLine(ctx, text);
}

constexpr const char* kNoHomeHint =
    "GAZETRON is not set: set it to the directory that holds GAZETRON.CFG";

void showScreen(RunContext& ctx, const std::string& text) {
  Console& console = ctx.platform.console;
  console.clear();
  console.moveTo(5, 8);
  console.writeLine(text);
  console.flush();
}

void editorStep(RunContext& ctx) {
  if (ctx.settings.editor.empty()) return;
  ctx.platform.commands.runEditor(ctx.settings.editor, ctx.settings.newsFileName);
}

void reportPlatformError(RunContext& ctx, const PlatformError& error) {
  Console& console = ctx.platform.console;
  console.setColours(0, 7);
  console.clear();
  console.moveTo(2, 2);
  console.writeLine(error.dosText());
  if (!error.name().empty()) {
    console.moveTo(4, 2);
    console.writeLine(error.name());
  }
  console.moveTo(5, 2);
  console.writeLine(error.hostReason());
  // Without GAZETRON every name is empty; say what the operator lacks.
  const bool noHome = ctx.homeDir.empty();
  if (noHome) {
    console.moveTo(6, 2);
    console.writeLine(kNoHomeHint);
  }
  console.moveTo(8, 1);
  console.flush();
  std::string report = error.dosText() + ": " + error.name() + " (" + error.hostReason() + ")";
  if (noHome) report += std::string("; ") + kNoHomeHint;
  reportEnd(ctx, report);
}

void warn(RunContext& ctx, std::string text) {
  writeErrorLine(ctx, text);
  ctx.warnings.push_back(std::move(text));
}

// The directory a DOS name is in ("." for a plain name).
std::string directoryOf(const std::string& name) {
  size_t separator = name.find_last_of("\\/");
  if (separator == std::string::npos) return ".";
  return separator == 0 ? name.substr(0, 1) : name.substr(0, separator);
}

// Where this run makes temporary files, cleared of what a killed run left.
void removeStaleTemporaries(RunContext& ctx) {
  FileSystem& files = ctx.platform.files;
  std::vector<std::string> directories = {ctx.homeDir, directoryOf(ctx.settings.newsFileName),
                                          directoryOf(ctx.outputs.ansi)};
  if (!ctx.settings.path.empty()) directories.push_back(ctx.settings.path);
  std::vector<std::string> cleared;  // each directory once, however it is named
  for (const std::string& directory : directories) {
    std::string host = files.hostName(directory);
    if (std::find(cleared.begin(), cleared.end(), host) != cleared.end()) continue;
    cleared.push_back(host);
    files.removeStaleTemporaries(directory);
  }
}

// The one line a log ends with: when, what was done, how it ended.
std::string summaryLine(RunContext& ctx, int status) {
  ClockTime now = ctx.platform.clock.now();
  char when[64];
  std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", now.date.year, now.date.month,
                now.date.day, now.hour, now.minute, now.second);
  const Bulletin& b = ctx.bulletin;
  auto count = [](long long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  return "GAZETRON " + std::string(when) + ": " +
         // Entries count as written only in bulletins that took the old
         // ones' place.
         count(b.replaced ? b.entriesWritten : 0, "entry written", "entries written") + ", " +
         std::to_string(b.entriesExpired) + " expired, " + std::to_string(ctx.entriesRemoved) +
         " removed from the news file, " + count(ctx.copies.made, "copy made", "copies made") +
         ", " + std::to_string(ctx.copies.notMade.size()) + " not made, " +
         count(static_cast<long long>(ctx.warnings.size()), "warning", "warnings") +
         "; exit status " + std::to_string(status);
}

NewsReading newsReading(RunContext& ctx) {
  return {ctx.settings.divider, ctx.settings.reverseNumberOn(), ctx.bulletin.notes.wantsUnmapped()};
}

// The walk, and once more from a fresh reading of the news file when it
// changed while the walk read it (an operator saving it, a file cut short):
// the bulletins are made from one version of it, or not at all.
void writeBulletins(RunContext& ctx) {
  Bulletin& bulletin = ctx.bulletin;
  FileSystem& files = ctx.platform.files;
  const std::string& name = ctx.settings.newsFileName;
  for (int reading = 1;; ++reading) {
    showScreen(ctx, "Writing files");
    createOutputs(ctx);
    if (walk(bulletin, walkOrder(ctx.settings))) return;
    const std::string host = files.hostName(name);
    if (reading == 2) {
      throw PlatformError(kSharingViolation, name,
                          host +
                              ": it changed while this run read it, and again when it was read "
                              "anew; the previous bulletins stay as they were: run again once "
                              "nothing is writing to it");
    }
    warn(ctx, name + " changed while this run read it: it was read again from the start");
    bulletin.notes.readAgain();
    showScreen(ctx, "Reading " + name);
    // Emptied under the run, it is in the middle of being written: it is
    // not taken for a missing news file (which would be removed).
    if (!bulletin.news.open(files, name, newsReading(ctx))) {
      throw PlatformError(kSharingViolation, name,
                          host +
                              ": it was emptied while this run read it; the previous bulletins "
                              "stay as they were: run again once nothing is writing to it");
    }
  }
}

int runSteps(RunContext& ctx) {
  Platform& platform = ctx.platform;
  startUp(ctx);
  editorStep(ctx);
  loadNews(ctx);
  ctx.outputs = outputNames(ctx.settings);
  std::vector<PlatformError> clashes = findNameClashes(ctx);
  for (const PlatformError& clash : clashes) ctx.bulletin.notes.clash(clash);
  if (!clashes.empty()) throw clashes.front();
  removeStaleTemporaries(ctx);
  Bulletin& bulletin = ctx.bulletin;
  writeBulletins(ctx);
  switch (rewriteExpiredEntries(platform, ctx.settings, bulletin.news)) {
    case Rewrite::Done:
      ctx.entriesRemoved = bulletin.entriesExpired;
      break;
    case Rewrite::DoneWithLateAdditions:
      ctx.entriesRemoved = bulletin.entriesExpired;
      warn(ctx, ctx.settings.newsFileName +
                    " grew as it was written anew: what reached it in that moment was added at "
                    "the end of the new news file; look over its last lines");
      break;
    case Rewrite::NewsChanged:
      warn(ctx, ctx.settings.newsFileName +
                    " changed while this run worked: it is left as it is, and its expired entries "
                    "leave it on the next run");
      break;
    case Rewrite::NotAsked:
      break;
  }
  bulletin.news.close();
  ctx.copies = copyFiles(platform, ctx.settings, ctx.outputs);
  showPreview(platform, ctx.settings, ctx.tables, ctx.outputs.ansi);
  finish(platform.console, ctx.version);
  if (ctx.copies.notMade.empty()) return kExitFinished;

  std::string report = std::to_string(ctx.copies.notMade.size()) + " of " +
                       std::to_string(ctx.copies.made + ctx.copies.notMade.size()) +
                       " copies were not made: ";
  for (size_t i = 0; i < ctx.copies.notMade.size(); ++i) {
    report += (i == 0 ? "" : "; ") + ctx.copies.notMade[i];
  }
  report += "; the bulletin itself was written";
  throw ProgramEnd{kExitCopyNotMade, report};
}

}  // namespace

void loadNews(RunContext& ctx) {
  FileSystem& files = ctx.platform.files;
  const std::string& name = ctx.settings.newsFileName;
  showScreen(ctx, "Reading " + name);
  if (!exists(files, name)) files.openAppend(name)->close();
  if (ctx.bulletin.news.open(files, name, newsReading(ctx))) return;

  Console& console = ctx.platform.console;
  console.clear();
  files.remove(name);
  console.setColours(14, 4);
  console.moveTo(4, 24);
  console.writeLine(" INPUT FILE " + name + " MISSING ");
  console.flush();
  throw ProgramEnd{kExitNewsMissing,
                   "the news file " + name +
                       " is missing or empty: write the board's news into it, or name it with "
                       "INFILENAME in " +
                       ctx.configFilePath};
}

void createOutputs(RunContext& ctx) {
  FileSystem& files = ctx.platform.files;
  const OutputNames& names = ctx.outputs;
  auto ansi = files.openReplacement(names.ansi);
  auto plain = files.openReplacement(names.plain);
  DualWriter& out = ctx.bulletin.out;
  out.open(std::move(ansi), std::move(plain));
  if (names.writesHtml || names.writesUtf8) {
    out.alsoWrite(names.writesHtml ? files.openReplacement(names.html) : nullptr,
                  pageTitle(ctx.bulletin),
                  names.writesUtf8 ? files.openReplacement(names.utf8) : nullptr);
  }
  writeHead(ctx.bulletin);
}

int run(Platform& platform) {
  const std::string commandLine = platform.process.commandLine();
  if (isHelpRequest(commandLine)) {
    showHelp(platform.console);
    return kExitFinished;
  }
  if (isCheckRequest(commandLine)) return runCheck(platform);
  RunContext ctx(platform);
  int status = runWith(ctx);
  if (!ctx.showedBanner && platform.console.isLog()) {
    platform.console.writeLine(summaryLine(ctx, status));
    platform.console.flush();
  }
  return status;
}

int runWith(RunContext& ctx) {
  Platform& platform = ctx.platform;
  ctx.version = kVersion;
  int status = kExitFinished;
  try {
    status = runSteps(ctx);
  } catch (const ProgramEnd& end) {
    ctx.bulletin.out.discard();
    platform.console.flush();
    if (!end.alsoFailed.empty()) warn(ctx, end.alsoFailed);
    if (!end.report.empty()) reportEnd(ctx, end.report);
    status = end.status;
  } catch (const PlatformError& error) {
    ctx.bulletin.out.discard();
    reportPlatformError(ctx, error);
    status = kExitHostFailure;
  } catch (const std::bad_alloc&) {
    ctx.bulletin.out.discard();
    platform.console.flush();
    reportEnd(ctx, "Insufficient memory: " + ctx.settings.newsFileName +
                       " (the news file, or one of its lines, does not fit in memory); nothing "
                       "was changed");
    status = kExitHostFailure;
  } catch (const std::exception& error) {
    ctx.bulletin.out.discard();
    platform.console.flush();
    reportEnd(ctx, error.what());
    status = kExitHostFailure;
  }
  return status;
}

}  // namespace gazetron
