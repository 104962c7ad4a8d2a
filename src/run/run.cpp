#include "run/run.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <new>

#include "bulletin/entry_steps.h"
#include "bulletin/program_end.h"
#include "bulletin/walk.h"
#include "finish/copying.h"
#include "finish/finish_screen.h"
#include "finish/preview.h"
#include "finish/rewrite.h"
#include "platform/platform_error.h"
#include "run/check.h"
#include "run/host_spelling.h"
#include "run/name_clashes.h"
#include "run/preflight.h"
#include "run/run_context.h"
#include "run/start_up.h"

namespace gazetron {

void writeErrorLine(Process& process, std::string_view text) {
  process.reportError("gazetron: " + std::string(text));
}

void writeErrorLine(RunContext& ctx, std::string_view text) {
  writeErrorLine(ctx.platform.process, spelledForHost(ctx, text));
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

void warn(RunContext& ctx, std::string text) {
  writeErrorLine(ctx, text);
  ctx.warnings.push_back(std::move(text));
}

// An editor needs someone at a terminal: without one on standard input (a
// nightly job) it would wait for nobody, or fail, and the run with it.
void editorStep(RunContext& ctx) {
  if (ctx.settings.editor.empty()) return;
  if (!ctx.platform.process.inputIsTerminal()) {
    warn(ctx, placeOf({ctx.configFilePath, ctx.editorLine}) + ": EDITOR " + ctx.settings.editor +
                  " was not started: standard input is not a terminal, so nobody could use "
                  "it; leave EDITOR out of the configuration of an unattended run");
    return;
  }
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
  // PATH only when copies go there: FILECOPY N leaves it alone.
  if (!ctx.settings.path.empty() && (ctx.settings.fileCopy.on || ctx.settings.altNews.on)) {
    directories.push_back(ctx.settings.path);
  }
  if (archivesEntries(ctx.settings))
    directories.push_back(directoryOf(ctx.settings.archiveFileName));
  std::vector<std::string> cleared;  // each directory once, however it is named
  for (const std::string& directory : directories) {
    std::string host = files.hostName(directory);
    // "dir/." is "dir" (a relative name's "." in the current directory).
    while (host.size() > 2 && host.ends_with("/.")) host.resize(host.size() - 2);
    if (std::find(cleared.begin(), cleared.end(), host) != cleared.end()) continue;
    cleared.push_back(host);
    files.removeStaleTemporaries(directory);
  }
  // The news file's rewrite (and the archive's) is made where a link at
  // its name leads.
  files.removeStaleTemporariesBehindLink(ctx.settings.newsFileName);
  if (archivesEntries(ctx.settings)) {
    files.removeStaleTemporariesBehindLink(ctx.settings.archiveFileName);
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
         " removed from the news file, " +
         (archivesEntries(ctx.settings) ? std::to_string(ctx.entriesArchived) + " archived, "
                                        : std::string()) +
         count(ctx.copies.made, "copy made", "copies made") + ", " +
         std::to_string(ctx.copies.notMade.size()) + " not made, " +
         count(static_cast<long long>(ctx.warnings.size()), "warning", "warnings") +
         "; exit status " + std::to_string(status);
}

std::string numberText(float value) {
  char text[64];
  auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  return result.ec == std::errc{} ? std::string(text, result.ptr) : std::string("?");
}

// All expired, or none found: the bulletins hold their head and the
// closing prompt alone.
void warnNoEntryWritten(RunContext& ctx) {
  const Settings& s = ctx.settings;
  const long long expired = ctx.bulletin.entriesExpired;
  std::string text = "no entry was written to " + ctx.outputs.ansi + " and " + ctx.outputs.plain;
  if (expired > 0) {
    text += ": " +
            std::string(expired == 1 ? "the one entry"
                                     : "all " + std::to_string(expired) + " entries") +
            " of " + s.newsFileName + " expired (" +
            (expireDayCount(s) > 0 ? "EXPIREDAYS " + std::to_string(expireDayCount(s))
                                   : "DELENTRY " + numberText(s.delEntry)) +
            ")";
  } else {
    text += ": none was found in " + s.newsFileName +
            " (each entry is a date line, a headline and its body, closed by the DIVIDER line \"" +
            s.divider + "\")";
  }
  warn(ctx, text);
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
    ctx.newsWarnings.readAgain();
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
  ctx.outputs = outputNames(ctx.settings);
  // Before the editor too: a run that cannot finish stops before anybody
  // edits for it.
  preflight(ctx);
  editorStep(ctx);
  loadNews(ctx);
  std::vector<PlatformError> clashes = findNameClashes(ctx);
  for (const PlatformError& clash : clashes) ctx.bulletin.notes.clash(clash);
  if (!clashes.empty()) throw clashes.front();
  removeStaleTemporaries(ctx);
  Bulletin& bulletin = ctx.bulletin;
  writeBulletins(ctx);
  ctx.newsWarnings.walkDone();
  if (bulletin.entriesWritten == 0) warnNoEntryWritten(ctx);
  const RewriteResult rewrite = rewriteExpiredEntries(platform, ctx.settings, bulletin.news);
  switch (rewrite.outcome) {
    case Rewrite::Done:
      ctx.entriesRemoved = bulletin.entriesExpired;
      if (archivesEntries(ctx.settings)) ctx.entriesArchived = bulletin.entriesExpired;
      break;
    case Rewrite::NewsChanged:
      warn(ctx, ctx.settings.newsFileName +
                    " changed while this run worked: it is left as it is, and its expired entries "
                    "leave it on the next run");
      break;
    case Rewrite::ArchiveChanged:
      warn(ctx, ctx.settings.archiveFileName +
                    " changed while this run worked: it and the news file are left as they are, "
                    "and the expired entries go to it on the next run");
      break;
    case Rewrite::NotAsked:
      break;
  }
  if (rewrite.newsGrew) {
    warn(ctx, ctx.settings.newsFileName +
                  " grew as it was written anew: what reached it in that moment was added at "
                  "the end of the new news file; look over its last lines");
  }
  if (rewrite.archiveGrew) {
    warn(ctx, ctx.settings.archiveFileName +
                  " grew as it was written anew: what reached it in that moment was added at "
                  "the end of the new archive, after this run's entries; look over its last "
                  "lines");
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

void RunWarnings::outOfOrder(long long upper, std::string_view upperDate, long long lower,
                             std::string_view lowerDate) {
  if (!listed(kOrder)) return;
  const Settings& s = ctx_.settings;
  warn(ctx_, placeOf({s.newsFileName, upper}) + ": the entry dated \"" + std::string(upperDate) +
                 "\" stands above the older one of line " + std::to_string(lower) + " (\"" +
                 std::string(lowerDate) +
                 "\"): type the entries oldest first, each new one below the others (" +
                 (s.newestOnTop.on ? "NEWESTONTOP Y shows the last one first)"
                                   : "NEWESTONTOP N shows them as the file has them)"));
}

void RunWarnings::dateLikeBodyLine(long long line, std::string_view text) {
  if (!listed(kDateLike)) return;
  warn(ctx_, placeOf({ctx_.settings.newsFileName, line}) + ": the body line \"" +
                 std::string(text) +
                 "\" reads as a date line: is a divider missing above it? Without one, the "
                 "entry it opens is part of the entry above");
}

void RunWarnings::endOfFileByte(long long line) {
  if (!listed(kEndByte)) return;
  warn(ctx_, placeOf({ctx_.settings.newsFileName, line}) +
                 ": the line holds the byte 0x1A (Ctrl-Z), where board software stops showing "
                 "a file: callers see nothing of the bulletin after it; remove it");
}

void RunWarnings::notInFeed(long long line, std::string_view dateLine) {
  if (!listed(kNotInFeed)) return;
  warn(ctx_, placeOf({ctx_.settings.newsFileName, line}) + ": the entry dated \"" +
                 std::string(dateLine) + "\" is left out of the feed " + ctx_.outputs.feed +
                 ": its date is no day of the calendar, which a feed needs; write it as day, "
                 "month and year (15-03-96)");
}

void RunWarnings::walkDone() {
  static constexpr const char* kWhat[kKinds] = {
      "entries out of date order", "body lines that read as date lines",
      "lines holding the byte 0x1A", "entries left out of the feed"};
  for (int kind = 0; kind < kKinds; ++kind) {
    const long long more = found_[kind] - kListed;
    if (more <= 0) continue;
    warn(ctx_, std::to_string(more) + " more " + kWhat[kind] + " in " + ctx_.settings.newsFileName +
                   " (the first " + std::to_string(kListed) + " are listed above)");
  }
}

void loadNews(RunContext& ctx) {
  FileSystem& files = ctx.platform.files;
  const std::string& name = ctx.settings.newsFileName;
  showScreen(ctx, "Reading " + name);
  const bool existed = exists(files, name);
  if (!existed) files.openAppend(name)->close();
  if (ctx.bulletin.news.open(files, name, newsReading(ctx))) return;

  Console& console = ctx.platform.console;
  console.clear();
  files.remove(name);
  console.setColours(14, 4);
  console.moveTo(4, 24);
  console.writeLine(" INPUT FILE " + name + " MISSING ");
  console.flush();
  throw ProgramEnd{
      kExitNewsMissing,
      "the news file " + name + (existed ? " was empty, and has been removed" : " is missing") +
          ": write the board's news into it, or name it with INFILENAME in " + ctx.configFilePath};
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
  const Settings& s = ctx.settings;
  const std::string& title = pageTitle(ctx.bulletin);
  if (names.writesFeed) {
    // A feed needs an author: the sysop when the record names one,
    // otherwise the board itself.
    const std::string& author = s.sauceAuthor.empty() ? title : s.sauceAuthor;
    out.alsoWriteFeed(std::make_unique<FeedForm>(
        files.openReplacement(names.feed),
        FeedHead{title, author, s.feedUrl, outputBaseName(s.fileName)}, ctx.platform.clock));
  }
  if (s.sauceRecord.on) {
    out.endWithSauce(title, s.sauceAuthor, s.sauceGroup, ctx.platform.clock.today());
  }
  writeHead(ctx.bulletin);
}

int run(Platform& platform) {
  const CommandLine command = readCommandLine(platform.process.commandLine());
  switch (command.asks) {
    case CommandLine::Asks::Usage:
      for (const std::string& line : usageLines(command)) writeErrorLine(platform.process, line);
      return kExitUsage;
    case CommandLine::Asks::Help:
      showHelp(platform.console);
      return kExitFinished;
    case CommandLine::Asks::Check:
      return runCheck(platform, command.strict);
    case CommandLine::Asks::Run:
    case CommandLine::Asks::Banner:
      break;
  }
  RunContext ctx(platform);
  ctx.strict = command.strict;
  int status = runWith(ctx);
  if (ctx.showedBanner) return status;
  if (platform.console.isLog()) {
    platform.console.writeLine(spelledForHost(ctx, summaryLine(ctx, status)));
    platform.console.flush();
  } else if (platform.console.errorStreamOnScreen() && !ctx.warnings.empty()) {
    // Each screen's clear wiped the warnings shown before it: they are shown
    // again under the last screen, with the summary a log ends with.
    for (const std::string& warning : ctx.warnings) writeErrorLine(ctx, warning);
    platform.process.reportError(spelledForHost(ctx, summaryLine(ctx, status)));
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
  if (ctx.strict && status == kExitFinished && !ctx.warnings.empty()) {
    const size_t count = ctx.warnings.size();
    reportEnd(ctx, "--strict: every step was done, but " + std::to_string(count) +
                       (count == 1 ? " warning was" : " warnings were") +
                       " given (above): mend what they name");
    status = kExitWarnings;
  }
  return status;
}

}  // namespace gazetron
