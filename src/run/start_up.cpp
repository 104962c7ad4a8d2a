#include "run/start_up.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "bulletin/entry_steps.h"
#include "bulletin/program_end.h"
#include "bulletin/walk.h"
#include "format/colour_pairs.h"
#include "format/encoding.h"
#include "platform/forward_lines.h"
#include "platform/platform_error.h"
#include "run/run.h"
#include "run/run_context.h"
#include "settings/config_reader.h"

namespace gazetron {

namespace {

std::string upperCased(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return text;
}

[[noreturn]] void showBanner(RunContext& ctx) {
  ctx.showedBanner = true;
  Console& console = ctx.platform.console;
  console.clear();
  console.writeLine("");
  console.writeLine("");
  console.writeLine(" GAZETRON V" + ctx.version + " 11-Jan-1995");
  console.writeLine(" Writes the board's news bulletin (.ANS and .ASC) from its news file.");
  console.writeLine(" Set GAZETRON to the directory holding GAZETRON.CFG; run with no arguments.");
  console.writeLine("");
  console.writeLine("");
  console.writeLine("");
  console.flush();
  throw ProgramEnd{kExitFinished, {}};
}

}  // namespace

namespace {

constexpr const char* kOptions[] = {"--check", "--strict", "--help", "--version"};

std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> words;
  size_t at = 0;
  while ((at = text.find_first_not_of(' ', at)) != std::string::npos) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

// Letters added, left out or changed.
size_t editDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

CommandLine readCommandLine(const std::string& commandLine) {
  CommandLine command;
  bool check = false;
  bool help = false;
  bool banner = false;
  for (const std::string& word : wordsOf(commandLine)) {
    if (word == "--check") {
      check = true;
    } else if (word == "--strict") {
      command.strict = true;
    } else if (word == "--help") {
      help = true;
    } else if (word == "--version" || word.front() != '-') {
      banner = true;
    } else if (command.unknown.empty()) {
      command.unknown = word;
    }
  }
  if (!command.unknown.empty()) {
    command.asks = CommandLine::Asks::Usage;
  } else if (help) {
    command.asks = CommandLine::Asks::Help;
  } else if (banner) {
    command.asks = CommandLine::Asks::Banner;
  } else if (check) {
    command.asks = CommandLine::Asks::Check;
  }
  return command;
}

std::vector<std::string> usageLines(const CommandLine& command) {
  std::string nearest;
  size_t best = 3;  // at most two letters off
  for (const char* option : kOptions) {
    size_t distance = editDistance(command.unknown, option);
    if (distance < best) {
      best = distance;
      nearest = option;
    }
  }
  return {command.unknown + " is not an option" +
              (nearest.empty() ? std::string() : " (did you mean " + nearest + "?)") +
              "; nothing was read, written or run",
          "usage: gazetron [--check] [--strict] | --help | --version"};
}

void showHelp(Console& console) {
  static const char* const kLines[] = {
      "Usage: gazetron [--check] [--strict] | --help | --version",
      "",
      "Writes the board's news bulletin, an ANSI file (.ANS) and a plain one (.ASC),",
      "from the news file, as GAZETRON.CFG in the directory GAZETRON names says.",
      "",
      "  (nothing)   the nightly run: read, write the bulletin, finish",
      "  --check     read the configuration and the news file as a run would and",
      "              report what it would meet; nothing is written or run",
      "  --strict    end with status 6 instead of 0 when there were warnings",
      "              (with --check: the status such a run would end with)",
      "  --help      this text",
      "  --version   the version banner",
      "",
      "Exit status: 0 done; 1 a file, directory or lock the host refused;",
      "2 a colour code or date fault; 3 GAZETRON.CFG missing or empty, or without",
      "FILENAME or INFILENAME; 4 the news file missing or empty; 5 the bulletin",
      "written, but a copy into PATH not made; 6 done, with warnings (--strict);",
      "64 an option the program does not know.",
      "See gazetron(1) and gazetron.cfg(5).",
  };
  for (const char* line : kLines) console.writeLine(line);
  console.flush();
}

std::string findHomeDir(const std::vector<std::string>& environmentStrings, std::string* asTyped) {
  static const std::string kName = "GAZETRON=";
  std::string home;
  std::string typed;
  for (const std::string& entry : environmentStrings) {
    if (entry.empty()) break;
    if (upperCased(entry.substr(0, kName.size())) != kName) continue;
    size_t start = entry.find_first_not_of(' ', kName.size());
    typed = start == std::string::npos ? std::string{} : entry.substr(start);
    home = upperCased(typed);
  }
  if (!home.empty() && home.back() != '\\') {
    home.push_back('\\');
    typed.push_back('\\');
  }
  if (asTyped != nullptr) *asTyped = std::move(typed);
  return home;
}

void startUp(RunContext& ctx) {
  Console& console = ctx.platform.console;
  console.setColours(0, 7);
  console.clear();

  if (readCommandLine(ctx.platform.process.commandLine()).asks == CommandLine::Asks::Banner) {
    showBanner(ctx);
  }

  std::string homeAsTyped;
  ctx.homeDir = findHomeDir(ctx.platform.process.environmentStrings(), &homeAsTyped);
  if (!ctx.homeDir.empty()) {
    ctx.platform.files.typedAs(ctx.homeDir, homeAsTyped);
    ctx.configFilePath = ctx.homeDir + "GAZETRON.CFG";
    ctx.errorFilePath = ctx.homeDir + "gazetron.err";
    ctx.lock = ctx.platform.files.lockDirectory(ctx.homeDir);
    if (!ctx.lock) {
      throw PlatformError(kSharingViolation, ctx.homeDir,
                          "another run of GAZETRON is working in this home directory; this run "
                          "changed nothing: run it again when the other has finished");
    }
    if (!ctx.lock->notHeldBecause().empty()) {
      ctx.warnings.push_back(ctx.homeDir + " cannot be locked for this run (" +
                             ctx.lock->notHeldBecause() +
                             "): a second run working in it at the same time would not be noticed");
      writeErrorLine(ctx, ctx.warnings.back());
    }
  }
  ctx.tables = buildFixedTables();
  loadSettings(ctx);
}

namespace {

// The configuration's lines into `reader`, each as code page 437: a file
// typed in UTF-8 is found by a first pass over its bytes.
void readConfiguration(RunContext& ctx, InputFile& in, ConfigReader& reader) {
  Utf8Detector detector;
  std::string block(static_cast<size_t>(std::min<std::uint64_t>(in.stamp().size, 1 << 16)), '\0');
  for (std::uint64_t at = 0; at < in.stamp().size && !block.empty();) {
    size_t got = in.readAt(at, block.data(), block.size());
    if (got == 0) break;
    detector.feed(std::string_view(block.data(), got));
    at += got;
  }
  ctx.configEncoding = detector.result();
  ForwardLines lines(in);
  Line line;
  for (long long n = 1; lines.next(line); ++n) {
    if (!ctx.configEncoding.utf8) {
      reader.take(line.text);
      continue;
    }
    Cp437Line converted = utf8FileLineToCp437(line.text, n, ctx.configEncoding);
    for (const UnmappedCharacter& character : converted.unmapped) {
      if (ctx.configUnmapped.size() < NewsFile::kUnmappedListed) {
        ctx.configUnmapped.push_back({n, character});
      }
      ++ctx.configUnmappedCount;
    }
    reader.take(converted.text);
  }
}

std::string colourNumberText(float value) {
  char text[32];
  auto result = std::to_chars(text, text + sizeof text, value);
  return result.ec == std::errc{} ? std::string(text, result.ptr) : std::string("?");
}

// A colour that shows on a background of its own colour hides what it
// colours; without the colour keywords every colour is 0, black on black.
void warnUnreadableColours(RunContext& ctx, const ConfigReader& reader) {
  for (const UnreadableColour& colour : unreadableColours(ctx.tables, ctx.settings)) {
    const std::string keyword(colour.keyword);
    const long long line = reader.lineOf(colour.keyword);
    const std::string shown(pcColourName(colour.shown));
    // The web page leaves out the closing prompt, whose colours these are.
    const bool promptOnly = keyword == "PRESSCOLOUR" || keyword == "ENTERCOLOUR";
    std::string text =
        (line == 0 ? ctx.configFilePath + ": no " + keyword + " line: its colour 0"
                   : placeOf({ctx.configFilePath, line}) + ": " + keyword + " " +
                         colourNumberText(colour.value)) +
        " shows " + shown + " on " + shown +
        (promptOnly ? " in the ANSI bulletin" : " in the ANSI bulletin and the web page") +
        ", where nobody can read it; write " + keyword + " " + std::to_string(colour.readable) +
        " (" + std::string(pcColourName(colour.readable)) + ")";
    ctx.warnings.push_back(std::move(text));
    writeErrorLine(ctx, ctx.warnings.back());
  }
}

// Without FILENAME the bulletins would be hidden files named ".ANS" and
// ".ASC" in the working directory, and without INFILENAME the home
// directory itself would be taken for the news file: the run ends before
// it writes or removes anything.
void requireFileNames(RunContext& ctx) {
  const Settings& s = ctx.settings;
  std::vector<std::string> missing;
  if (s.fileName.empty()) missing.push_back("FILENAME");
  if (s.inFileName.empty()) missing.push_back("INFILENAME");
  if (missing.empty()) return;
  Console& console = ctx.platform.console;
  console.clear();
  console.moveTo(1, 1);
  console.writeLine(missing.size() == 1
                        ? missing.front() + " missing in CFG file"
                        : std::string("FILENAME and INFILENAME missing in CFG file"));
  console.flush();
  std::string report = ctx.configFilePath + " names no " +
                       (missing.size() == 1 ? missing.front() : "FILENAME and no INFILENAME") +
                       ": write";
  if (s.fileName.empty()) report += " FILENAME and the bulletin's base name (FILENAME NEWS)";
  if (missing.size() == 2) report += " and";
  if (s.inFileName.empty()) {
    report += " INFILENAME and the news file's name in the home directory (INFILENAME NEWS.TXT)";
  }
  throw ProgramEnd{kExitConfigMissing, report};
}

}  // namespace

void loadSettings(RunContext& ctx) {
  Console& console = ctx.platform.console;
  FileSystem& files = ctx.platform.files;
  console.clear();
  console.moveTo(5, 8);
  console.writeLine("Reading config file");
  // Before any warning on the error stream, so that a log keeps the order.
  console.flush();

  // An existing configuration is only read, so a read-only one works; a
  // missing one is made and, being empty, removed again.
  const bool existed = exists(files, ctx.configFilePath);
  if (!existed) files.openAppend(ctx.configFilePath)->close();
  auto in = files.openRead(ctx.configFilePath);
  if (ForwardLines(*in).atEnd()) {
    in.reset();
    files.remove(ctx.configFilePath);
    console.clear();
    console.moveTo(1, 1);
    console.writeLine("CFG file missing");
    console.flush();
    throw ProgramEnd{kExitConfigMissing,
                     ctx.configFilePath +
                         (existed ? " was empty, and has been removed" : " is missing") +
                         ": write the board's settings into it (see gazetron.cfg(5)), or set "
                         "GAZETRON to the directory that holds it"};
  }

  Settings& s = ctx.settings;
  ConfigReader reader(s);
  readConfiguration(ctx, *in, reader);
  reader.end();
  in.reset();
  for (const ConfigWarning& warning : reader.warnings()) {
    ctx.warnings.push_back(placeOf({ctx.configFilePath, warning.lineNumber}) + ": " + warning.text);
    writeErrorLine(ctx, ctx.warnings.back());
  }

  warnUnreadableColours(ctx, reader);
  ctx.editorLine = reader.lineOf("EDITOR");
  requireFileNames(ctx);
  completeSettings(s, ctx.homeDir);
  convertRegText(ctx.bulletin, {ctx.configFilePath, reader.lineOf("REGTEXT")});
}

}  // namespace gazetron
