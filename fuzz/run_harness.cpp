#include "run_harness.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "run/run.h"
#include "run/run_context.h"
#include "console_check.h"
#include "finish/finish_screen.h"
#include "format/colour_markup.h"
#include "fuzz_check.h"
#include "platform/commands_posix.h"
#include "platform/dos_names_posix.h"
#include "platform/files_posix.h"
#include "platform/platform_error.h"
#include "run/start_up.h"

namespace gazetron::fuzzing {

namespace fs = std::filesystem;

namespace {

std::string upperCased(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return text;
}

bool isInside(const std::string& path, const std::string& directory) {
  std::string normal = fs::path(path).lexically_normal().string();
  return normal.size() > directory.size() && normal.compare(0, directory.size(), directory) == 0 &&
         normal[directory.size()] == '/';
}

std::string normalised(const std::string& path) {
  return fs::path(path).lexically_normal().string();
}

std::optional<std::string> readBytes(const std::string& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// This process's own directory; every run gets a fresh tree in it. The
// program upper-cases the home directory, so the directory must be found
// again under that spelling.
// Kept for the life of the process: the exit handler still needs it.
const std::string& outerDirectory() {
  static const std::string* const outer = new std::string([] {
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string pattern = (fs::temp_directory_path() / "gazetron-fuzz-XXXXXX").string();
      if (::mkdtemp(pattern.data()) == nullptr) continue;
      std::string real = fs::canonical(pattern).string();
      DosNames names;
      if (names.resolve(upperCased(real)) == real) {
        std::atexit([] { fs::remove_all(outerDirectory()); });
        return real;
      }
      fs::remove_all(real);
    }
    FUZZ_CHECK(false, "the fuzz target has a private temporary directory");
    return std::string{};
  }());
  return *outer;
}

struct Entry {
  bool directory = false;
  std::string bytes;
  bool operator==(const Entry&) const = default;
};

std::map<std::string, Entry> snapshot(const std::string& root) {
  std::map<std::string, Entry> entries;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    Entry entry;
    entry.directory = item.is_directory();
    if (!entry.directory) entry.bytes = readBytes(item.path().string()).value_or("");
    entries.emplace(item.path().string(), std::move(entry));
  }
  return entries;
}

// The file's lines as the program reads them.
std::vector<std::string> linesOf(PosixFileSystem& files, const std::string& hostPath) {
  std::vector<std::string> lines;
  auto in = files.openRead(hostPath);
  while (!in->atEnd()) lines.push_back(in->readLine());
  return lines;
}

// Records what went through an output file, so the bytes the run wrote can
// be judged even when a later step (a copy) replaces the file.
class RecordedOutput : public OutputFile {
 public:
  RecordedOutput(std::unique_ptr<OutputFile> inner, std::string* record)
      : inner_(std::move(inner)), record_(record) {}
  void write(std::string_view bytes) override {
    record_->append(bytes);
    inner_->write(bytes);
  }
  void close() override { inner_->close(); }

 private:
  std::unique_ptr<OutputFile> inner_;
  std::string* record_;
};

// The real file layer, fenced in: a name that leads outside the run's tree
// is refused the way a write-protected place would be, so no input can make
// the fuzzer touch the host.
class FencedFiles : public FileSystem {
 public:
  FencedFiles(DosNames& names, std::string root)
      : names_(names), inner_(names), root_(std::move(root)) {}

  std::unique_ptr<InputFile> openRead(const std::string& name) override {
    fence(name);
    return inner_.openRead(name);
  }
  std::unique_ptr<OutputFile> openWrite(const std::string& name) override {
    std::string host = fence(name);
    auto file = inner_.openWrite(name);
    std::string& record = written[host];
    record.clear();
    return std::make_unique<RecordedOutput>(std::move(file), &record);
  }
  std::unique_ptr<OutputFile> openAppend(const std::string& name) override {
    fence(name);
    return inner_.openAppend(name);
  }
  bool exists(const std::string& name) override {
    if (!name.empty() && !isInside(names_.resolve(name), root_)) return false;
    return inner_.exists(name);
  }
  void remove(const std::string& name) override {
    fence(name);
    inner_.remove(name);
  }
  void replaceContents(const std::string& name, std::string_view contents) override {
    std::string host = fence(name);
    inner_.replaceContents(name, contents);
    replaced[host] = std::string(contents);
  }
  std::string hostName(const std::string& name) override { return inner_.hostName(name); }

  // Host path -> everything written since it was last opened for output.
  std::map<std::string, std::string> written;
  // Host path -> the contents it was replaced with.
  std::map<std::string, std::string> replaced;

 private:
  std::string fence(const std::string& name) {
    if (name.empty()) return {};  // the real layer reports the bad name
    std::string host = normalised(names_.resolve(name));
    if (!isInside(host, root_)) {
      throw PlatformError(kPermissionDenied, name, host + ": outside the fuzz run's directory");
    }
    return host;
  }

  DosNames& names_;
  PosixFileSystem inner_;
  std::string root_;
};

// Copies for real inside the tree, after checking that the copy step asks
// only for the copies it should: the two outputs into PATH, and the two
// ALTNEWS copies inside PATH. The editor does nothing, or fails to start.
class FencedCommands : public CommandRunner {
 public:
  FencedCommands(DosNames& names, std::string root, bool editorFails)
      : names_(names), real_(names, ""), root_(std::move(root)), editorFails_(editorFails) {}

  void runEditor(const std::string& editorCommand, const std::string&) override {
    if (editorFails_) {
      throw PlatformError(kFileNotFound, editorCommand, "the editor was not found on PATH");
    }
  }

  void copy(const CopyCommand& command) override {
    const std::string& path = expectedPath;
    bool intoPath =
        command.target == path && (command.source == plainName || command.source == ansiName);
    bool altNews =
        (command.source == path + "\\" + plainName && command.target == path + "\\ALTNEWS.ASC") ||
        (command.source == path + "\\" + ansiName && command.target == path + "\\ALTNEWS.ANS");
    FUZZ_CHECK(intoPath || altNews, "a copy takes an output into PATH, or makes an ALTNEWS copy");
    FUZZ_CHECK(command.commandLine == "copy " + command.source + " " + command.target + ">nul",
               "a copy's command line names its source and target");
    FUZZ_CHECK(!path.empty(), "no copy is made without a PATH");

    std::string source = normalised(names_.resolve(command.source));
    std::string target = normalised(names_.resolve(command.target));
    if (!isInside(source, root_) || !isInside(target, root_)) return;
    std::string lands = target;
    if (isDirectory(target)) {
      std::string name = fs::path(source).filename().string();
      std::string match = DosNames::findInDirectory(target, name);
      lands = target + "/" + (match.empty() ? name : match);
    }
    targets.insert(normalised(lands));
    real_.copy(command);
  }

  std::string expectedPath;
  std::string plainName;
  std::string ansiName;
  // Host paths a copy may have written.
  std::set<std::string> targets;

 private:
  DosNames& names_;
  PosixCommandRunner real_;
  std::string root_;
  bool editorFails_;
};

class FuzzProcess : public Process {
 public:
  std::string commandLine() override { return {}; }
  std::vector<std::string> environmentStrings() override { return environment; }
  void reportError(std::string_view line) override { errors.emplace_back(line); }

  std::vector<std::string> environment;
  std::vector<std::string> errors;
};

class FuzzClock : public Clock {
 public:
  explicit FuzzClock(CalendarDate date) : date_(date) {}
  CalendarDate today() override { return date_; }
  ClockTime now() override { return {date_, 4, 30, 0}; }

 private:
  CalendarDate date_;
};

size_t lineEnds(const std::string& bytes) {
  size_t count = 0;
  for (size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) {
    ++count;
  }
  return count;
}

bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The rewritten news file as lines, when it is whole lines ending in CR LF.
std::optional<std::vector<std::string>> crlfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) return std::nullopt;
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

bool isSubsequenceOf(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
  size_t at = 0;
  for (const auto& line : whole) {
    if (at < part.size() && part[at] == line) ++at;
  }
  return at == part.size();
}

// `part` is `whole` with one run of neighbouring lines (perhaps none) taken out.
bool isOneCutOf(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
  if (part.size() > whole.size()) return false;
  size_t front = 0;
  while (front < part.size() && part[front] == whole[front]) ++front;
  size_t back = 0;
  while (back < part.size() - front &&
         part[part.size() - 1 - back] == whole[whole.size() - 1 - back]) {
    ++back;
  }
  return front + back == part.size();
}

// The finish screen is the last thing a completed run writes.
std::string finishScreenTail() {
  std::string tail = "Finished\nGAZETRON.EXE  Version " + std::string(kVersion) + "\n";
  for (const char* line : kFinishCredits) tail += std::string(line) + "\n";
  return tail;
}

}  // namespace

BoardCase parseBoardCase(const uint8_t* data, size_t size) {
  BoardCase board;
  std::string input(reinterpret_cast<const char*>(data), size);
  size_t mark = input.find(kNewsMark);
  if (mark == std::string::npos) {
    board.config = input;
    return board;
  }
  board.config = input.substr(0, mark);
  size_t at = mark + std::string(kNewsMark).size();
  unsigned char options = at < input.size() ? static_cast<unsigned char>(input[at]) : 0;
  if (at < input.size()) ++at;
  if (at < input.size() && input[at] == '\n') ++at;
  board.news = input.substr(std::min(at, input.size()));
  board.editorFails = (options & 1) != 0;
  static const CalendarDate kDates[4] = {
      {1996, 3, 15}, {2000, 1, 1}, {1999, 12, 31}, {2024, 2, 29}};
  board.today = kDates[(options >> 1) & 3];
  return board;
}

void runBoardCase(const BoardCase& board) {
  const std::string& outer = outerDirectory();
  const std::string root = outer + "/RUN";
  const std::string home = root + "/HOME";
  fs::remove_all(root);
  fs::create_directories(home + "/BBS/TXT");
  fs::create_directories(root + "/OUT");

  FuzzProcess process;
  process.environment = {"PATH=/usr/bin:/bin", "GAZETRON=" + home};
  const std::string homeDir = findHomeDir(process.environment);

  // The settings as the run will read them, to know its names.
  DosNames names(home);
  PosixFileSystem plainFiles(names);
  const std::string configHost = home + "/GAZETRON.CFG";
  writeBytes(configHost, board.config);
  Settings settings;
  for (const auto& line : linesOf(plainFiles, configHost)) applyLine(settings, prepareLine(line));
  const std::string newsName = homeDir + settings.inFileName;
  const std::string newsHost = normalised(names.resolve(newsName));
  const bool newsIsConfig = newsHost == configHost;
  if (board.news && !newsIsConfig && newsName.find('\0') == std::string::npos &&
      isInside(newsHost, root) && isDirectory(parentDirectory(newsHost)) &&
      !isDirectory(newsHost)) {
    writeBytes(newsHost, *board.news);
  }
  const std::optional<std::string> newsBefore =
      isInside(newsHost, root) ? readBytes(newsHost) : std::nullopt;
  std::vector<std::string> newsLinesBefore;
  if (newsBefore) newsLinesBefore = linesOf(plainFiles, newsHost);

  // Head lines the two files differ in on purpose: the ANSI file has no
  // empty line in place of the credit line, and a REGTEXT of colour codes
  // alone has an ANSI form only.
  long long expectedLineDifference = settings.delLine.on ? -1 : 0;
  if (wantsRegTextLine(settings)) {
    std::string plain, ansi;
    FixedTables tables = buildFixedTables();
    if (!plainForm(settings.regText, plain) &&
        !ansiForm(tables, settings.regText, settings.textColour, ansi) && plain.empty() &&
        !ansi.empty()) {
      expectedLineDifference += 2;
    }
  }

  const auto before = snapshot(root);

  CheckedScreen screen;
  FencedFiles files(names, root);
  FencedCommands commands(names, root, board.editorFails);
  commands.expectedPath = settings.path;
  const std::string base = outputBaseName(settings.fileName);
  commands.plainName = base + ".ASC";
  commands.ansiName = base + ".ANS";
  FuzzClock clock(board.today);
  Platform platform{screen, files, process, clock, commands};
  const int status = gazetron::run(platform);

  FUZZ_CHECK(status == 0 || status == 1, "a run ends with status 0 or 1");
  FUZZ_CHECK((status == 1) == !process.errors.empty(),
             "a run reports an error exactly when it ends with status 1");
  const bool finished = status == 0 && endsWith(screen.transcript(), finishScreenTail());
  if (std::getenv("GAZETRON_FUZZ_VERBOSE") != nullptr) {
    std::fprintf(stderr, "status %d, %s, %zu copies, %zu replaced, errors: %s\n", status,
                 finished ? "finished" : "ended early", commands.targets.size(),
                 files.replaced.size(),
                 process.errors.empty() ? "-" : process.errors.front().c_str());
  }
  if (finished) {
    FUZZ_CHECK(screen.foreground() == 0 && screen.background() == 7,
               "the finish screen is black on light grey");
  }

  // Both outputs as the run wrote them.
  const std::string ansiHost = normalised(names.resolve(commands.ansiName));
  const std::string plainHost = normalised(names.resolve(commands.plainName));
  auto ansiWritten = files.written.find(ansiHost);
  auto plainWritten = files.written.find(plainHost);
  const bool outputsWritten =
      ansiWritten != files.written.end() && plainWritten != files.written.end();
  if (finished) FUZZ_CHECK(outputsWritten, "a finished run has written both outputs");
  // A run that ends on its own (finished, or on a colour or date error
  // screen) stops between whole lines of both files.
  if (status == 0 && outputsWritten) {
    long long difference = static_cast<long long>(lineEnds(ansiWritten->second)) -
                           static_cast<long long>(lineEnds(plainWritten->second));
    FUZZ_CHECK(difference == expectedLineDifference,
               "the ANSI and plain files have the same number of lines");
  }
  if (finished) {
    bool copiedOver = commands.targets.count(ansiHost) + commands.targets.count(plainHost) > 0;
    if (!copiedOver && ansiHost != newsHost && plainHost != newsHost) {
      FUZZ_CHECK(readBytes(ansiHost) == ansiWritten->second,
                 "the ANSI file holds what was written");
      FUZZ_CHECK(readBytes(plainHost) == plainWritten->second,
                 "the plain file holds what was written");
    }
  }

  // The news file: rewritten only when expiry is on and DELFILE allows it,
  // then to exactly lines it had, each with CR LF; never lost otherwise.
  for (const auto& [host, contents] : files.replaced) {
    FUZZ_CHECK(host == newsHost, "only the news file is ever replaced");
    FUZZ_CHECK(settings.delFile.on && settings.delEntry != 0,
               "the news file is rewritten only with DELENTRY and without DELFILE N");
    auto lines = crlfLines(contents);
    FUZZ_CHECK(lines.has_value(), "the rewritten news file is whole lines ending in CR LF");
    std::vector<std::string> kept;
    for (const auto& line : newsLinesBefore) {
      if (!line.empty()) kept.push_back(line);
    }
    for (const auto& line : *lines)
      FUZZ_CHECK(!line.empty(), "the rewritten news file has no empty line");
    FUZZ_CHECK(isSubsequenceOf(*lines, kept),
               "the rewritten news file keeps lines of the news file, in order");
    if (settings.newestOnTop.on) {
      FUZZ_CHECK(isOneCutOf(*lines, kept), "newest first, at most one entry leaves the news file");
    }
    if (!commands.targets.count(newsHost)) {
      FUZZ_CHECK(readBytes(newsHost) == contents, "the news file holds its rewritten lines");
    }
  }
  const bool newsIsOutput = newsHost == ansiHost || newsHost == plainHost;
  if (finished && settings.delFile.on && settings.delEntry != 0) {
    FUZZ_CHECK(files.replaced.count(newsHost) == 1,
               "a finished run with expiry rewrites the news file");
  }
  if (newsBefore && !newsBefore->empty() && !newsIsOutput && !commands.targets.count(newsHost)) {
    auto after = readBytes(newsHost);
    FUZZ_CHECK(after.has_value(), "a news file with data is never lost");
    auto replaced = files.replaced.find(newsHost);
    FUZZ_CHECK(
        *after == *newsBefore || (replaced != files.replaced.end() && *after == replaced->second),
        "the news file is either as it was or as rewritten");
  }

  // Nothing written outside the tree, and inside it only the home (also the
  // working directory), the outputs, the news file and the copies into PATH.
  std::error_code error;
  std::vector<std::string> outside;
  for (const auto& item : fs::directory_iterator(outer, error))
    outside.push_back(item.path().string());
  FUZZ_CHECK(outside.size() == 1 && outside[0] == root, "no run writes outside its directory");
  const auto after = snapshot(root);
  for (const auto& [path, entry] : after) {
    auto old = before.find(path);
    if (old != before.end() && old->second == entry) continue;
    FUZZ_CHECK(!entry.directory, "a run makes no directory");
    FUZZ_CHECK(fs::path(path).filename().string().rfind(".gazetron-", 0) != 0,
               "a rewrite leaves no temporary file behind");
    bool allowed = fs::path(path).parent_path().string() == home || path == ansiHost ||
                   path == plainHost || path == newsHost || commands.targets.count(path) > 0;
    FUZZ_CHECK(allowed, "a run writes only its home, its outputs, its news file and PATH");
  }
  for (const auto& [path, entry] : before) {
    if (after.count(path)) continue;
    bool mayGo = entry.bytes.empty() || path == ansiHost || path == plainHost;
    FUZZ_CHECK(!entry.directory && mayGo, "a run deletes only empty files and its outputs");
  }
}

}  // namespace gazetron::fuzzing
