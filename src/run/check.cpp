#include "run/check.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bulletin/entry_steps.h"
#include "bulletin/program_end.h"
#include "bulletin/run_notes.h"
#include "finish/copying.h"
#include "format/expiry_limit.h"
#include "platform/forward_lines.h"
#include "platform/platform_error.h"
#include "platform/screen_size.h"
#include "run/dry_platform.h"
#include "run/host_spelling.h"
#include "run/run.h"
#include "run/run_context.h"
#include "settings/numbers.h"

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
      return "the configuration missing or empty, or without FILENAME or INFILENAME";
    case kExitNewsMissing:
      return "the news file missing or empty";
    case kExitCopyNotMade:
      return "a copy into PATH not made";
    case kExitWarnings:
      return "every step done, with warnings: --strict";
    default:
      return "";
  }
}

std::string encodingText(const std::string& name, const FileEncoding& encoding) {
  if (!encoding.utf8) return name + " is read byte for byte, as code page 437";
  return name + " is read as UTF-8" +
         (encoding.byteOrderMark ? std::string(" (its byte-order mark left out)") : "") +
         ": each character becomes its code page 437 byte";
}

// "U+2713"
std::string codePointText(char32_t codePoint) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codePoint));
  return text;
}

// One line of the report, its names as the host spells them.
using Say = std::function<void(const std::string& line)>;

void reportUnmapped(const Say& say, const std::string& name,
                    const std::vector<UnmappedNote>& listed, long long count) {
  for (const UnmappedNote& note : listed) {
    say("no CP437 form: line " + std::to_string(note.line) + " of " + name + ": " +
        codePointText(note.character.codePoint) + ", character " +
        std::to_string(note.character.index + 1) + ", shows as \"?\"");
  }
  if (count > static_cast<long long>(listed.size())) {
    say("no CP437 form: " + std::to_string(count - static_cast<long long>(listed.size())) +
        " more in " + name);
  }
}

// What the run meets, in the words the check reports it in.
class CheckNotes : public RunNotes {
 public:
  bool wantsUnmapped() const override { return true; }
  void expires(const TextSource& dateLine, std::string_view date,
               std::string_view headline) override {
    expired.push_back(placeOf(dateLine) + ": \"" + std::string(date) + "\", \"" +
                      std::string(headline) + "\"");
  }
  void tooWide(const TextSource& line, Wide what, size_t width) override {
    tooWideLines.push_back(placeOf(line) + ": " +
                           (what == Wide::BodyLine ? "the line" : "the box of this headline") +
                           " is " + std::to_string(width) +
                           " characters wide once its codes are removed; the screen has " +
                           std::to_string(kScreenColumns));
  }
  void clash(const PlatformError& clash) override {
    clashes.push_back(clash.name() + ": " + clash.hostReason());
  }
  void ends(std::string_view report) override { end = report; }
  void readAgain() override {
    expired.clear();
    tooWideLines.clear();
  }

  std::vector<std::string> expired;
  std::vector<std::string> tooWideLines;
  std::vector<std::string> clashes;
  std::string end;
};

// "25-Dec-2026"
std::string dayText(const FixedTables& tables, CalendarDate date) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%s-%04d", date.day,
                tables.monthNames[static_cast<size_t>(date.month)].c_str(), date.year);
  return text;
}

// DELENTRY values an operator may have meant as days: up to ten years.
constexpr float kDaysMeant = 3653;

// Where the expiry limit falls tonight, as a day of the calendar: for
// EXPIREDAYS, and for DELENTRY with how far that is from counting days.
std::string expiryText(const FixedTables& tables, const Settings& s, CalendarDate today) {
  const float delEntry = s.delEntry;
  if (const long long days = expireDayCount(s); days > 0) {
    std::string text = "today is " + dayText(tables, today) + "; EXPIREDAYS " +
                       std::to_string(days) +
                       (delEntry != 0 ? " (DELENTRY " + fixedNumberText(delEntry) + " is not used)"
                                      : std::string()) +
                       ": ";
    const ExpiryLimit limit = expiryLimitInDays(days, today);
    if (limit.reach != ExpiryLimit::Reach::Before) return text + "no entry expires";
    return text + "entries dated before " + dayText(tables, limit.firstKept) + " expire (" +
           (days == 1 ? std::string("more than a day")
                      : "more than " + std::to_string(days) + " days") +
           " before today)";
  }
  std::string text =
      "today is " + dayText(tables, today) + "; DELENTRY " + fixedNumberText(delEntry) + ": ";
  const ExpiryLimit limit = expiryLimit(delEntry, today);
  switch (limit.reach) {
    case ExpiryLimit::Reach::None:
      return text + "no entry expires";
    case ExpiryLimit::Reach::Everything:
      return text + "every entry expires";
    case ExpiryLimit::Reach::Before:
      break;
  }
  text += "entries dated before " + dayText(tables, limit.firstKept) + " expire";
  // DELENTRY is subtracted from the date as an eight-digit number, which
  // counts days only within the month.
  if (delEntry > 0 && delEntry <= kDaysMeant && delEntry == std::floor(delEntry)) {
    const CalendarDate byDays = daysBefore(today, static_cast<long long>(delEntry));
    if (byDays.year != limit.firstKept.year || byDays.month != limit.firstKept.month ||
        byDays.day != limit.firstKept.day) {
      char number[16];
      std::snprintf(number, sizeof number, "%04d%02d%02d", today.year, today.month, today.day);
      text += " (DELENTRY is taken from " + std::string(number) +
              ", today's date as a number, not counted in days; " + fixedNumberText(delEntry) +
              " days before today is " + dayText(tables, byDays) + ")";
    }
  }
  return text;
}

// What the run would add to the archive.
std::string archiveText(RunContext& ctx, int status) {
  const Settings& s = ctx.settings;
  const std::string& archive = s.archiveFileName;
  if (!expiryOn(s)) {
    return "none: no entry expires (DELENTRY 0, no EXPIREDAYS), so " + archive + " stays as it is";
  }
  if (!s.delFile.on) {
    return "none: with DELFILE N expired entries stay in the news file, so " + archive +
           " stays as it is";
  }
  if (status != kExitFinished && status != kExitCopyNotMade) {
    return "none: the run would stop first, so " + archive + " stays as it is";
  }
  const long long expired = ctx.bulletin.entriesExpired;
  if (expired == 0) return "no entry expires tonight, so " + archive + " stays as it is";
  return std::to_string(expired) + (expired == 1 ? " entry" : " entries") +
         " would go to the end of " + archive + " as " +
         (expired == 1 ? "it leaves" : "they leave") + " the news file";
}

// What each file the run would change is, by its host name; `written`
// for what it would write, otherwise for what it would remove.
std::map<std::string, std::string> whatIsChanged(RunContext& ctx, bool written) {
  FileSystem& files = ctx.platform.files;
  std::map<std::string, std::string> labels;
  auto label = [&](const std::string& name, std::string what) {
    if (name.empty()) return;
    try {
      labels.emplace(files.hostName(name), std::move(what));
    } catch (const PlatformError&) {
    }
  };
  label(ctx.outputs.ansi, "the ANSI bulletin");
  label(ctx.outputs.plain, "the plain bulletin");
  label(ctx.outputs.html, "the web page");
  label(ctx.outputs.utf8, "the UTF-8 bulletin");
  label(ctx.outputs.feed, "the feed");
  label(ctx.settings.newsFileName,
        written ? "the news file, without its expired entries" : "the news file");
  label(ctx.errorFilePath, "the error log of the fatal error");
  label(ctx.settings.archiveFileName,
        written ? "the archive, with the expired entries at its end" : "the archive");
  label(ctx.configFilePath, "the configuration");
  if (!ctx.outputs.ansi.empty()) {
    try {
      for (const Copy& copy : copiesAskedFor(files, ctx.settings, ctx.outputs)) {
        label(copy.target, "a copy of " + copy.source);
      }
    } catch (const PlatformError&) {
    }
  }
  return labels;
}

// The first line of the news file that holds a byte above 0x7F; 0 when
// the file can no longer be read.
long long firstHighByteLine(RunContext& ctx) {
  try {
    auto in = ctx.platform.files.openRead(ctx.settings.newsFileName);
    ForwardLines lines(*in);
    Line line;
    for (long long n = 1; lines.next(line); ++n) {
      for (char c : line.text) {
        if (static_cast<unsigned char>(c) > 0x7F) return n;
      }
    }
  } catch (const PlatformError&) {
  }
  return 0;
}

}  // namespace

int runCheck(Platform& platform, bool strict) {
  DryPlatform dry(platform);
  CheckNotes notes;
  RunContext ctx(dry.platform(), notes);
  ctx.strict = strict;
  const int status = runWith(ctx);

  Console& console = platform.console;
  const Say say = [&](const std::string& line) { console.writeLine(spelledForHost(ctx, line)); };
  const Settings& s = ctx.settings;
  say("GAZETRON --check: " +
      (ctx.configFilePath.empty() ? std::string("no configuration") : ctx.configFilePath) +
      (s.newsFileName.empty() ? std::string() : " and " + s.newsFileName) +
      ", read as a run would; nothing was written, deleted or run");
  for (const std::string& warning : ctx.warnings) say("warning: " + warning);
  if (!ctx.configFilePath.empty() && exists(ctx.platform.files, ctx.configFilePath)) {
    say("encoding: " + encodingText(ctx.configFilePath, ctx.configEncoding));
    reportUnmapped(say, ctx.configFilePath, ctx.configUnmapped, ctx.configUnmappedCount);
  }
  const NewsFile& news = ctx.bulletin.news;
  if (news.count() > 0) {
    say("encoding: " + encodingText(s.newsFileName, news.encoding()));
    reportUnmapped(say, s.newsFileName, news.unmapped(), news.unmappedCount());
    // Told by the check alone: a DOS editor's file has such bytes too, and
    // the run reads it as it should.
    if (!news.encoding().utf8 && news.encoding().highBytes) {
      const long long line = firstHighByteLine(ctx);
      say("warning: " + (line > 0 ? placeOf({s.newsFileName, line}) : s.newsFileName) +
          ": bytes above 0x7F that are not UTF-8, read as code page 437; if it "
          "was saved as Latin-1 or Windows-1252, save it as UTF-8");
    }
  }
  const bool configRead =
      !ctx.configFilePath.empty() && exists(ctx.platform.files, ctx.configFilePath);
  if (configRead) {
    say("expiry: " + expiryText(ctx.tables, s, ctx.platform.clock.today()));
  }
  const bool rewrites = rewritesNews(s) && (status == kExitFinished || status == kExitCopyNotMade);
  const bool archives = rewrites && archivesEntries(s);
  if (configRead && !s.archiveFileName.empty()) say("archives: " + archiveText(ctx, status));
  for (const std::string& entry : notes.expired) {
    say("expires: " + entry +
        (archives   ? " (leaves the bulletin and the news file, for the archive)"
         : rewrites ? " (leaves the bulletin and the news file)"
                    : " (leaves the bulletin; the news file keeps it)"));
  }
  for (const std::string& wide : notes.tooWideLines) say("too wide: " + wide);
  for (const std::string& clash : notes.clashes) say("clash: " + clash);
  // Each file the run would leave changed, as the host names it.
  const auto writes = whatIsChanged(ctx, true);
  const auto removes = whatIsChanged(ctx, false);
  for (const DryFileSystem::Changed& changed : dry.files.changes()) {
    const bool removed = changed.change == DryFileSystem::Change::Removed;
    if (removed && !changed.existed) continue;  // made and removed again
    const auto& labels = removed ? removes : writes;
    auto label = labels.find(changed.hostName);
    say((removed ? "removes: " : "writes: ") + changed.hostName +
        (label == labels.end() ? std::string() : " (" + label->second + ")"));
  }
  // The line the run's end would put on the error stream.
  if (status != kExitFinished && !notes.end.empty()) say("stops: " + notes.end);
  say("The run would end with exit status " + std::to_string(status) + " (" + meaningOf(status) +
      ").");
  console.flush();
  return status;
}

}  // namespace gazetron
