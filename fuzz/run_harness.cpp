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

#include "console_check.h"
#include "finish/copying.h"
#include "finish/finish_screen.h"
#include "format/colour_markup.h"
#include "format/encoding.h"
#include "format/sauce_record.h"
#include "format/utf8_bulletin.h"
#include "fuzz_check.h"
#include "platform/dos_names_posix.h"
#include "platform/file_system_wrapper.h"
#include "platform/files_posix.h"
#include "platform/forward_lines.h"
#include "platform/platform_error.h"
#include "run/run.h"
#include "run/run_context.h"
#include "run/start_up.h"
#include "support/fakes.h"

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
  ForwardLines reader(*in);
  for (Line line; reader.next(line);) lines.emplace_back(line.text);
  return lines;
}

// Records what went through a replacement, so the bytes the run wrote can
// be judged even when a later step (a copy) replaces the file, and whether
// it was put in place.
class RecordedReplacement : public ReplacementFile {
 public:
  RecordedReplacement(std::unique_ptr<ReplacementFile> inner, std::string* record, bool* committed)
      : inner_(std::move(inner)), record_(record), committed_(committed) {}
  void write(std::string_view bytes) override {
    record_->append(bytes);
    inner_->write(bytes);
  }
  void overwrite(std::uint64_t offset, std::string_view bytes) override {
    record_->replace(static_cast<size_t>(offset), bytes.size(), bytes);
    inner_->overwrite(offset, bytes);
  }
  const std::string& name() const override { return inner_->name(); }
  void prepare() override { inner_->prepare(); }
  void install() override {
    inner_->install();
    *committed_ = true;
  }
  bool undo() noexcept override {
    bool undone = inner_->undo();
    if (undone) *committed_ = false;
    return undone;
  }
  void settle() noexcept override { inner_->settle(); }
  std::string directory() const override { return inner_->directory(); }
  void syncDirectory() noexcept override { inner_->syncDirectory(); }
  void discard() noexcept override { inner_->discard(); }

 private:
  std::unique_ptr<ReplacementFile> inner_;
  std::string* record_;
  bool* committed_;
};

// The real file layer, fenced in: a name that leads outside the run's tree
// is refused the way a write-protected place would be, and has nothing
// there, so no input can make the fuzzer touch the host. Copies are checked
// to be the ones the copy step may ask for: the outputs into PATH, and the
// ALTNEWS copies inside PATH.
class FencedFiles : public FileSystemWrapper {
 public:
  FencedFiles(FileSystem& inner, DosNames& names, std::string root)
      : FileSystemWrapper(inner), names_(names), root_(std::move(root)) {}

  std::unique_ptr<InputFile> openRead(const std::string& name) override {
    fence(name);
    lastRead_ = name;
    return target().openRead(name);
  }
  std::unique_ptr<OutputFile> openAppend(const std::string& name) override {
    fence(name);
    return target().openAppend(name);
  }
  std::unique_ptr<ReplacementFile> openReplacement(const std::string& name, Keep keep) override {
    std::string host = fence(name);
    // A copy reads its source and then replaces its target. A second copy
    // made with the copy into PATH that is its source reads the bulletin
    // that copy is made from: the copies go in place together.
    for (const Copy& copy : copies) {
      bool readsItsSource = copy.source == lastRead_ || endsWith(copy.source, "\\" + lastRead_);
      if (readsItsSource && copy.target == name) checkCopy(copy, host);
    }
    auto file = target().openReplacement(name, keep);
    Replaced& replaced = replacements[host];
    replaced = Replaced{};
    return std::make_unique<RecordedReplacement>(std::move(file), &replaced.bytes,
                                                 &replaced.committed);
  }
  void remove(const std::string& name) override {
    fence(name);
    target().remove(name);
  }
  FileStamp stamp(const std::string& name) override {
    if (!name.empty() && !isInside(names_.resolve(name), root_)) {
      FileStamp nothing;
      nothing.identity = "path:" + normalised(names_.resolve(name));
      return nothing;
    }
    return target().stamp(name);
  }
  std::unique_ptr<DirectoryLock> lockDirectory(const std::string& name) override {
    fence(name);
    return target().lockDirectory(name);
  }
  void removeStaleTemporaries(const std::string& directory) override {
    if (!directory.empty() && !isInside(names_.resolve(directory), root_)) return;
    target().removeStaleTemporaries(directory);
  }
  // The directory cleared is where the link leads, which must be inside too.
  void removeStaleTemporariesBehindLink(const std::string& name) override {
    if (name.empty() || name.find('\0') != std::string::npos) return;
    std::error_code error;
    std::string real = fs::weakly_canonical(names_.resolve(name), error).string();
    if (error || !isInside(names_.resolve(name), root_) || !isInside(real, root_)) return;
    target().removeStaleTemporariesBehindLink(name);
  }

  struct Replaced {
    std::string bytes;
    bool committed = false;
  };
  // Host path -> what its last replacement was given, and whether it took
  // the name.
  std::map<std::string, Replaced> replacements;
  std::string expectedPath;
  std::string plainName;
  std::string ansiName;
  std::string htmlName;
  std::string utf8Name;
  std::string feedName;
  // The copies the settings ask for, as the copy step names them.
  std::vector<Copy> copies;
  // Host paths a copy may have written.
  std::set<std::string> targets;

 private:
  static bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
  }

  void checkCopy(const Copy& copy, const std::string& targetHost) {
    const std::string& path = expectedPath;
    const std::string& from = copy.source;
    const std::string& to = copy.target;
    const std::string fromBase = fs::path(normalised(names_.resolve(from))).filename().string();
    bool output = from == plainName || from == ansiName || from == htmlName || from == utf8Name ||
                  from == feedName;
    bool intoPath = output && (to == path + "\\" + fromBase || to == path + fromBase);
    bool altNews = (endsWith(to, "ALTNEWS.ASC") && endsWith(from, plainName)) ||
                   (endsWith(to, "ALTNEWS.ANS") && endsWith(from, ansiName)) ||
                   (endsWith(to, "ALTNEWS.HTM") && endsWith(from, htmlName)) ||
                   (endsWith(to, "ALTNEWS.UTF") && endsWith(from, utf8Name)) ||
                   (endsWith(to, "ALTNEWS.XML") && endsWith(from, feedName));
    FUZZ_CHECK(intoPath || altNews, "a copy takes an output into PATH, or makes an ALTNEWS copy");
    FUZZ_CHECK(!path.empty(), "no copy is made without a PATH");
    targets.insert(targetHost);
  }

  std::string fence(const std::string& name) {
    if (name.empty()) return {};  // the real layer reports the bad name
    std::string host = normalised(names_.resolve(name));
    if (host != root_ && !isInside(host, root_)) {
      throw PlatformError(kPermissionDenied, name, host + ": outside the fuzz run's directory");
    }
    return host;
  }

  DosNames& names_;
  std::string root_;
  std::string lastRead_;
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

  testing::FakeProcess process;
  process.environment = {"PATH=/usr/bin:/bin", "GAZETRON=" + home};
  const std::string homeDir = findHomeDir(process.environment);

  // The settings as the run will read them, to know its names.
  DosNames names(home);
  PosixFileSystem plainFiles(names);
  const std::string configHost = home + "/GAZETRON.CFG";
  writeBytes(configHost, board.config);
  // A configuration typed in UTF-8 is read as its CP437 form.
  const FileEncoding configEncoding = detectEncoding(board.config);
  Settings settings;
  long long number = 0;
  for (const auto& line : linesOf(plainFiles, configHost)) {
    ++number;
    applyLine(settings, prepareLine(configEncoding.utf8
                                        ? utf8FileLineToCp437(line, number, configEncoding).text
                                        : line));
  }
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
  // A UTF-8 news file's byte-order mark stands before its first kept line.
  const bool newsMark =
      newsBefore && detectEncoding(*newsBefore).utf8 && detectEncoding(*newsBefore).byteOrderMark;
  if (newsMark && !newsLinesBefore.empty()) newsLinesBefore[0].erase(0, kByteOrderMark.size());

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

  // The archive's name, as the run completes it.
  Settings completed = settings;
  completeSettings(completed, homeDir);
  std::optional<std::string> archiveBefore;
  if (archivesEntries(completed)) {
    const std::string host = normalised(names.resolve(completed.archiveFileName));
    if (isInside(host, root)) archiveBefore = readBytes(host);
  }

  const auto before = snapshot(root);

  CheckedScreen screen;
  PosixFileSystem hostFiles(names);
  FencedFiles files(hostFiles, names, root);
  // The editor does nothing, or fails to start.
  testing::RecordingCommandRunner commands;
  if (board.editorFails) {
    commands.onEditor = [&commands] {
      throw PlatformError(kFileNotFound, commands.editorRuns.back(),
                          "the editor was not found on PATH");
    };
  }
  files.expectedPath = settings.path;
  const OutputNames outputs = outputNames(settings);
  files.plainName = outputs.plain;
  files.ansiName = outputs.ansi;
  // Names no file has, unless the run writes the form.
  files.htmlName = outputs.writesHtml ? outputs.html : std::string("\n");
  files.utf8Name = outputs.writesUtf8 ? outputs.utf8 : std::string("\n");
  files.feedName = outputs.writesFeed ? outputs.feed : std::string("\n");
  try {
    files.copies = copiesAskedFor(hostFiles, settings, outputs);
  } catch (const PlatformError&) {
    // A name no host takes (a NUL byte in FILENAME, say): the run meets it
    // and ends, before any copy.
  }
  testing::FixedClock clock;
  clock.date = board.today;
  Platform platform{screen, files, process, clock, commands};
  const int status = gazetron::run(platform);

  FUZZ_CHECK(status >= 0 && status <= 5, "a run ends with one of the statuses 0 to 5");
  FUZZ_CHECK(status == 0 || !process.errors.empty(),
             "a run that does not end with status 0 says why on the error stream");
  const bool finished =
      (status == 0 || status == 5) && endsWith(screen.transcript(), finishScreenTail());
  if (std::getenv("GAZETRON_FUZZ_VERBOSE") != nullptr) {
    std::fprintf(stderr, "status %d, %s, %zu copies, errors: %s\n", status,
                 finished ? "finished" : "ended early", files.targets.size(),
                 process.errors.empty() ? "-" : process.errors.back().c_str());
  }
  if (finished) {
    FUZZ_CHECK(screen.foreground() == 0 && screen.background() == 7,
               "the finish screen is black on light grey");
  }

  // Both outputs as the run wrote them.
  const std::string ansiHost = normalised(names.resolve(outputs.ansi));
  const std::string plainHost = normalised(names.resolve(outputs.plain));
  auto ansiWritten = files.replacements.find(ansiHost);
  auto plainWritten = files.replacements.find(plainHost);
  const bool outputsWritten = ansiWritten != files.replacements.end() &&
                              plainWritten != files.replacements.end() &&
                              ansiWritten->second.committed && plainWritten->second.committed;
  FUZZ_CHECK(finished == outputsWritten,
             "the outputs are put in place exactly when a run finishes");
  // The page and the UTF-8 bulletin go with them, when asked for.
  const std::string htmlHost = normalised(names.resolve(outputs.html));
  const std::string utf8Host = normalised(names.resolve(outputs.utf8));
  auto htmlWritten = files.replacements.find(htmlHost);
  auto utf8Written = files.replacements.find(utf8Host);
  if (outputs.writesHtml && htmlHost != ansiHost && htmlHost != plainHost) {
    FUZZ_CHECK(
        finished == (htmlWritten != files.replacements.end() && htmlWritten->second.committed),
        "the page is put in place exactly when a run finishes");
  }
  // A bulletin's bytes without the SAUCE record it ends with, which the
  // other forms do not have.
  auto unsigned_ = [&settings](const std::string& bytes) {
    if (!settings.sauceRecord.on) return bytes;
    // The end-of-file byte, the record's id and its version.
    const std::string recordStart = std::string(1, '\x1A') + "SAUCE00";
    FUZZ_CHECK(bytes.size() >= kSauceLength &&
                   std::string_view(bytes).substr(bytes.size() - kSauceLength, 8) == recordStart,
               "a bulletin with SAUCERECORD Y ends with its record");
    return bytes.substr(0, bytes.size() - kSauceLength);
  };
  if (outputs.writesUtf8 && utf8Host != ansiHost && utf8Host != plainHost && utf8Host != htmlHost) {
    const bool committed = utf8Written != files.replacements.end() && utf8Written->second.committed;
    FUZZ_CHECK(finished == committed,
               "the UTF-8 bulletin is put in place exactly when a run finishes");
    if (committed && outputsWritten) {
      FUZZ_CHECK(utf8Written->second.bytes == utf8Bulletin(unsigned_(ansiWritten->second.bytes)),
                 "the UTF-8 bulletin is the ANSI bulletin in UTF-8");
    }
  }
  if (finished) {
    long long difference = static_cast<long long>(lineEnds(unsigned_(ansiWritten->second.bytes))) -
                           static_cast<long long>(lineEnds(unsigned_(plainWritten->second.bytes)));
    FUZZ_CHECK(difference == expectedLineDifference,
               "the ANSI and plain files have the same number of lines");
    bool copiedOver = files.targets.count(ansiHost) + files.targets.count(plainHost) > 0;
    if (!copiedOver) {
      FUZZ_CHECK(readBytes(ansiHost) == ansiWritten->second.bytes,
                 "the ANSI file holds what was written");
      FUZZ_CHECK(readBytes(plainHost) == plainWritten->second.bytes,
                 "the plain file holds what was written");
    }
  } else {
    FUZZ_CHECK(before.count(ansiHost) == 0 || readBytes(ansiHost) == before.at(ansiHost).bytes,
               "a run that does not finish leaves the previous ANSI bulletin");
    FUZZ_CHECK(before.count(plainHost) == 0 || readBytes(plainHost) == before.at(plainHost).bytes,
               "a run that does not finish leaves the previous plain bulletin");
  }

  // The news file: rewritten only when expiry is on and DELFILE allows it,
  // then to exactly lines it had, each with the file's own line end; never
  // lost otherwise.
  const bool loneLf = newsBefore && newsBefore->find('\n') != std::string::npos &&
                      newsBefore->find("\r\n") == std::string::npos;
  auto rewritten = files.replacements.find(newsHost);
  if (rewritten != files.replacements.end() && rewritten->second.committed) {
    const std::string& contents = rewritten->second.bytes;
    FUZZ_CHECK(rewritesNews(settings),
               "the news file is rewritten only with expiry on and without DELFILE N");
    std::string crlf = contents;
    if (loneLf) {
      FUZZ_CHECK(
          contents.find('\r') == std::string::npos || newsBefore->find('\r') != std::string::npos,
          "an LF news file is rewritten with LF line ends");
      crlf.clear();
      for (char c : contents) {
        if (c == '\n') crlf.push_back('\r');
        crlf.push_back(c);
      }
    }
    if (newsMark && !crlf.empty()) {
      FUZZ_CHECK(crlf.rfind(kByteOrderMark, 0) == 0, "a rewrite keeps the byte-order mark");
      crlf.erase(0, kByteOrderMark.size());
    }
    auto lines = crlfLines(crlf);
    FUZZ_CHECK(lines.has_value(), "the rewritten news file is whole lines");
    // Only expired entries leave; every other line, an empty one too, goes
    // back as it was.
    FUZZ_CHECK(isSubsequenceOf(*lines, newsLinesBefore),
               "the rewritten news file keeps lines of the news file, in order");
    if (!files.targets.count(newsHost)) {
      FUZZ_CHECK(readBytes(newsHost) == contents, "the news file holds its rewritten lines");
    }
  }
  if (finished && rewritesNews(settings)) {
    FUZZ_CHECK(rewritten != files.replacements.end() && rewritten->second.committed,
               "a finished run with expiry rewrites the news file");
  }
  if (newsBefore && !newsBefore->empty()) {
    FUZZ_CHECK(!files.targets.count(newsHost), "no copy lands on the news file");
    auto after = readBytes(newsHost);
    FUZZ_CHECK(after.has_value(), "a news file with data is never lost");
    FUZZ_CHECK(
        *after == *newsBefore || (rewritten != files.replacements.end() &&
                                  rewritten->second.committed && *after == rewritten->second.bytes),
        "the news file is either as it was or as rewritten");
  }
  FUZZ_CHECK(readBytes(configHost) == board.config || board.config.empty(),
             "the configuration is never changed");

  // The archive: changed only as one set with the news file's rewrite,
  // and then what it held stays at its start.
  const bool archives = archivesEntries(completed);
  const std::string archiveHost =
      archives ? normalised(names.resolve(completed.archiveFileName)) : std::string("\n");
  auto archived = files.replacements.find(archiveHost);
  if (archives && archived != files.replacements.end() && archived->second.committed) {
    FUZZ_CHECK(rewritten != files.replacements.end() && rewritten->second.committed,
               "the archive is replaced only with the news file");
    if (archiveBefore) {
      FUZZ_CHECK(archived->second.bytes.rfind(*archiveBefore, 0) == 0,
                 "the archive keeps what it held, at its start");
    }
  }
  if (archives && archiveHost != newsHost && archiveBefore) {
    auto after = readBytes(archiveHost);
    FUZZ_CHECK(after.has_value(), "an archive is never lost");
    FUZZ_CHECK(*after == *archiveBefore ||
                   (archived != files.replacements.end() && archived->second.committed &&
                    *after == archived->second.bytes),
               "the archive is either as it was or as written");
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
               "a run leaves no temporary file behind");
    bool allowed = fs::path(path).parent_path().string() == home || path == ansiHost ||
                   path == plainHost || (outputs.writesHtml && path == htmlHost) ||
                   (outputs.writesUtf8 && path == utf8Host) || path == newsHost ||
                   (archives && path == archiveHost) || files.targets.count(path) > 0;
    FUZZ_CHECK(allowed, "a run writes only its home, its outputs, its news file and PATH");
  }
  for (const auto& [path, entry] : before) {
    if (after.count(path)) continue;
    FUZZ_CHECK(!entry.directory && entry.bytes.empty(), "a run deletes only empty files");
  }
}

}  // namespace gazetron::fuzzing
