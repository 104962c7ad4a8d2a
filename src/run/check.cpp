#include "run/check.h"

#include <cstdio>
#include <string>
#include <vector>

#include "bulletin/entry_steps.h"
#include "bulletin/program_end.h"
#include "bulletin/run_notes.h"
#include "platform/platform_error.h"
#include "platform/screen_size.h"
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

void reportUnmapped(Console& console, const std::string& name,
                    const std::vector<UnmappedNote>& listed, long long count) {
  for (const UnmappedNote& note : listed) {
    console.writeLine("no CP437 form: line " + std::to_string(note.line) + " of " + name + ": " +
                      codePointText(note.character.codePoint) + ", character " +
                      std::to_string(note.character.index + 1) + ", shows as \"?\"");
  }
  if (count > static_cast<long long>(listed.size())) {
    console.writeLine(
        "no CP437 form: " + std::to_string(count - static_cast<long long>(listed.size())) +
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

}  // namespace

bool isCheckRequest(const std::string& commandLine) {
  size_t start = commandLine.find_first_not_of(' ');
  return start != std::string::npos && commandLine.substr(start) == "--check";
}

int runCheck(Platform& platform) {
  DryPlatform dry(platform);
  CheckNotes notes;
  RunContext ctx(dry.platform(), notes);
  const int status = runWith(ctx);

  Console& console = platform.console;
  const Settings& s = ctx.settings;
  console.writeLine(
      "GAZETRON --check: " +
      (ctx.configFilePath.empty() ? std::string("no configuration") : ctx.configFilePath) +
      (s.newsFileName.empty() ? std::string() : " and " + s.newsFileName) +
      ", read as a run would; nothing was written, deleted or run");
  for (const std::string& warning : ctx.warnings) console.writeLine("warning: " + warning);
  if (!ctx.configFilePath.empty() && exists(ctx.platform.files, ctx.configFilePath)) {
    console.writeLine("encoding: " + encodingText(ctx.configFilePath, ctx.configEncoding));
    reportUnmapped(console, ctx.configFilePath, ctx.configUnmapped, ctx.configUnmappedCount);
  }
  const NewsFile& news = ctx.bulletin.news;
  if (news.count() > 0) {
    console.writeLine("encoding: " + encodingText(s.newsFileName, news.encoding()));
    reportUnmapped(console, s.newsFileName, news.unmapped(), news.unmappedCount());
  }
  const bool rewrites =
      s.delFile.on && s.delEntry != 0 && (status == kExitFinished || status == kExitCopyNotMade);
  for (const std::string& entry : notes.expired) {
    console.writeLine("expires: " + entry +
                      (rewrites ? " (leaves the bulletin and the news file)"
                                : " (leaves the bulletin; the news file keeps it)"));
  }
  for (const std::string& wide : notes.tooWideLines) {
    console.writeLine("too wide: " + wide);
  }
  for (const std::string& clash : notes.clashes) console.writeLine("clash: " + clash);
  // The line the run's end would put on the error stream.
  if (status != kExitFinished && !notes.end.empty()) console.writeLine("stops: " + notes.end);
  console.writeLine("The run would end with exit status " + std::to_string(status) + " (" +
                    meaningOf(status) + ").");
  console.flush();
  return status;
}

}  // namespace gazetron
