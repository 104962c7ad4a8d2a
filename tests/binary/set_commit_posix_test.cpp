// The commit of each set of files the program replaces (the four bulletins;
// the copies in PATH with their ALTNEWS copies), tried at every step
// against the real binary: strace makes one system call fail, or brings a
// signal as it begins, at each temporary file's first write, its fsync, its
// close and its rename. Every run must end with every old file of each set
// or every new one, never a mix, and no temporary file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "binary/fault_board.h"

namespace gazetron::testing {
namespace {

const std::vector<std::string> kBulletins = {"NEWS.ANS", "NEWS.ASC", "NEWS.HTM", "NEWS.UTF",
                                             "NEWS.XML"};
const std::vector<std::string> kCopies = {
    "NEWS.ASC",    "NEWS.ANS",    "NEWS.HTM",    "NEWS.UTF",    "NEWS.XML",
    "ALTNEWS.ASC", "ALTNEWS.ANS", "ALTNEWS.HTM", "ALTNEWS.UTF", "ALTNEWS.XML"};
const char* const kTraced = "openat,write,fsync,close,rename,linkat,unlink";

#define REQUIRE_STRACE()                                       \
  if (shell("command -v strace >/dev/null 2>&1") != 0)         \
  GTEST_SKIP() << "strace is not installed; these cases make " \
                  "system calls fail with it (apt-get install strace)"

// One step of one temporary file's commit, as strace counts it: the
// `when`-th call of `syscall` in the run.
struct Step {
  std::string syscall;
  int when = 0;
  std::string set;  // "bulletins" or "copies"
  int file = 0;     // the temporary's place among its set's, from 0
  std::string what() const {
    return syscall + " of the " + set + "' temporary file " + std::to_string(file + 1);
  }
  bool sameStep(const Step& other) const {
    return syscall == other.syscall && set == other.set && file == other.file;
  }
};

std::string firstQuoted(const std::string& line) {
  size_t open = line.find('"');
  if (open == std::string::npos) return {};
  return line.substr(open + 1, line.find('"', open + 1) - open - 1);
}

// The steps of every temporary file's commit in a traced run, in order.
std::vector<Step> commitSteps(const std::string& trace) {
  std::vector<Step> steps;
  std::map<std::string, int> calls;                 // of each system call so far
  std::map<int, std::pair<std::string, int>> open;  // descriptor: set, place
  std::map<std::string, int> made;                  // temporaries made in each set
  std::map<std::string, std::pair<std::string, int>> byPath;
  std::set<std::pair<std::string, int>> written;
  size_t start = 0;
  while (start < trace.size()) {
    size_t end = trace.find('\n', start);
    if (end == std::string::npos) end = trace.size();
    const std::string line = trace.substr(start, end - start);
    start = end + 1;
    const std::string name = line.substr(0, line.find('('));
    if (name != "openat" && name != "write" && name != "fsync" && name != "close" &&
        name != "rename") {
      continue;
    }
    const int when = ++calls[name];
    const std::string path = firstQuoted(line);
    const bool temporary = path.find(".gazetron-") != std::string::npos;
    if (name == "openat") {
      if (!temporary || line.find("O_EXCL") == std::string::npos) continue;
      const std::string set = path.find("bbs/txt/") != std::string::npos ? "copies" : "bulletins";
      size_t result = line.rfind(" = ");
      if (result == std::string::npos || line.compare(result + 3, 1, "-") == 0) continue;
      std::pair<std::string, int> which{set, made[set]++};
      open[std::stoi(line.substr(result + 3))] = which;
      byPath[path] = which;
      continue;
    }
    if (name == "rename") {
      auto found = byPath.find(path);
      if (found != byPath.end())
        steps.push_back({name, when, found->second.first, found->second.second});
      continue;
    }
    auto found = open.find(std::stoi(line.substr(name.size() + 1)));
    if (found == open.end()) continue;
    const auto which = found->second;
    if (name == "close") open.erase(found);
    if (name == "write" && !written.insert(which).second) continue;
    steps.push_back({name, when, which.first, which.second});
  }
  return steps;
}

// A board that writes every bulletin form and makes every copy, with last
// night's files in place.
class SetCommitBoard : public FaultBoard {
 public:
  SetCommitBoard() {
    writeConfig({{"HTMLBULLETIN", "Y"}, {"UTF8BULLETIN", "Y"}});
    putBackLastNight();
  }

  // Also clears what a failed case left, so that it fails alone.
  void putBackLastNight() {
    for (const std::string& file : temporaries()) std::filesystem::remove(file);
    for (const std::string& name : kBulletins) writeFile(work + "/" + name, old(name));
    for (const std::string& name : kCopies) writeFile(work + "/bbs/txt/" + name, old(name));
  }
  static std::string old(const std::string& name) { return "last night's " + name + "\r\n"; }

  struct Traced {
    int status = -1;  // the exit status, or 128 + the signal that ended the run
    std::string errors;
    std::string trace;
  };
  Traced runTraced(const std::string& inject = "") {
    const std::string trace = path("trace");
    // A sanitized build's leak check cannot run under a tracer. Its type
    // checks make writes of their own, as many as their cache misses,
    // which hang on where the program is loaded: the addresses are the
    // same in every run, so that a run counts the calls before a step as
    // the clean run did.
    static const std::string sameAddresses =
        shell("setarch -R true >/dev/null 2>&1") == 0 ? " setarch -R" : "";
    std::string command =
        "cd " + shellQuoted(work) +
        " && env -i PATH=/usr/bin:/bin ASAN_OPTIONS=detect_leaks=0 GAZETRON=" + shellQuoted(home) +
        sameAddresses + " strace -o " + shellQuoted(trace) + " -e trace=" + kTraced + " " + inject +
        " " + shellQuoted(GAZETRON_BINARY) + " </dev/null >/dev/null 2>" +
        shellQuoted(path("errors"));
    Traced run;
    run.status = shell(command);
    run.errors = readFile(path("errors"));
    run.trace = readFile(trace);
    return run;
  }

  // Which files of a set are last night's and which are this run's.
  struct Outcome {
    int old = 0;
    int fresh = 0;
  };
  Outcome bulletins(const std::map<std::string, std::string>& fresh) const {
    Outcome outcome;
    for (const std::string& name : kBulletins) count(outcome, work + "/" + name, name, fresh);
    return outcome;
  }
  Outcome copies(const std::map<std::string, std::string>& fresh) const {
    Outcome outcome;
    for (const std::string& name : kCopies) {
      count(outcome, work + "/bbs/txt/" + name, name, fresh);
    }
    return outcome;
  }

  std::vector<std::string> temporaries() const {
    std::vector<std::string> found;
    for (const std::string& directory : {home, work, work + "/bbs/txt"}) {
      for (const std::string& name : listing(directory)) {
        if (name.rfind(".gazetron-", 0) == 0) found.push_back(directory + "/" + name);
      }
    }
    return found;
  }

 private:
  static void count(Outcome& outcome, const std::string& file, const std::string& name,
                    const std::map<std::string, std::string>& fresh) {
    const std::string bytes = readFile(file);
    if (bytes == old(name)) ++outcome.old;
    // A copy has its bulletin's bytes: ALTNEWS.ASC those of NEWS.ASC.
    const std::string source = "NEWS" + name.substr(name.size() - 4);
    if (bytes == fresh.at(source)) ++outcome.fresh;
  }
};

TEST(SetCommit, AFailureOrASignalAtAnyStepLeavesEachSetWholeAndNoTemporary) {
  REQUIRE_STRACE();
  SetCommitBoard board;
  auto clean = board.runTraced();
  ASSERT_EQ(clean.status, 0) << clean.errors;
  std::map<std::string, std::string> fresh;
  for (const std::string& name : kBulletins) fresh[name] = readFile(board.work + "/" + name);
  const std::vector<Step> steps = commitSteps(clean.trace);
  // Five bulletins and ten copies: a first write, an fsync, a close and a
  // rename each.
  ASSERT_EQ(steps.size(), 4u * (kBulletins.size() + kCopies.size())) << clean.trace;

  for (const Step& step : steps) {
    for (const char* how : {"error=EIO", "signal=SIGTERM"}) {
      const bool signal = std::string(how).rfind("signal", 0) == 0;
      SCOPED_TRACE(std::string(how) + " at the " + step.what());
      // The run met the step that was meant. A sanitized build's checks
      // on the bulletins' threads can change how many calls come before
      // it; such a run is made again.
      SetCommitBoard::Traced run;
      bool met = false;
      for (int attempt = 0; attempt < 8 && !met; ++attempt) {
        board.putBackLastNight();
        run = board.runTraced("-e inject=" + step.syscall + ":" + how +
                              ":when=" + std::to_string(step.when));
        for (const Step& seen : commitSteps(run.trace)) {
          met = met || (seen.when == step.when && seen.sameStep(step));
        }
      }
      ASSERT_TRUE(met) << run.trace;

      // A signal is held off while the renames of a set are under way: it
      // ends the run once they are done.
      const bool bulletinsIn = step.set == "copies" || (signal && step.syscall == "rename");
      const bool copiesIn = step.set == "copies" && signal && step.syscall == "rename";
      const int status = signal ? 128 + SIGTERM : step.set == "copies" ? 5 : 1;
      EXPECT_EQ(run.status, status) << run.errors;
      auto bulletins = board.bulletins(fresh);
      auto copies = board.copies(fresh);
      const int bulletinCount = static_cast<int>(kBulletins.size());
      const int copyCount = static_cast<int>(kCopies.size());
      EXPECT_EQ(bulletins.fresh, bulletinsIn ? bulletinCount : 0);
      EXPECT_EQ(bulletins.old, bulletinsIn ? 0 : bulletinCount);
      EXPECT_EQ(copies.fresh, copiesIn ? copyCount : 0);
      EXPECT_EQ(copies.old, copiesIn ? 0 : copyCount);
      EXPECT_EQ(board.temporaries(), std::vector<std::string>{});
      if (!signal) {
        EXPECT_TRUE(contains(run.errors, "Input/output error")) << run.errors;
      }
    }
  }
}

// When an old file could not be kept aside (no second name: the hard link
// refused) and a later rename fails, that file stays new: the run says which
// files are new and which are as they were, and ends with status 1.
TEST(SetCommit, ARenameThatFailsPartWayIsReportedWithTheFilesThatAreNewAndOld) {
  REQUIRE_STRACE();
  SetCommitBoard board;
  auto run =
      board.runTraced("-e inject=linkat:error=EPERM:when=1 -e inject=rename:error=EIO:when=2");
  EXPECT_EQ(run.status, 1) << run.errors;
  auto named = [&](const char* name) { return board.work + "/" + name; };
  EXPECT_TRUE(contains(run.errors, "gazetron: Device I/O error: " + named("NEWS.ASC") + " (" +
                                       named("NEWS.ASC") +
                                       ": Input/output error; of the files that belong together, "
                                       "new: " +
                                       named("NEWS.ANS") + "; as they were: " + named("NEWS.ASC") +
                                       ", " + named("NEWS.HTM") + ", " + named("NEWS.UTF") + ", " +
                                       named("NEWS.XML") + ")"))
      << run.errors;
  EXPECT_NE(readFile(board.work + "/NEWS.ANS"), SetCommitBoard::old("NEWS.ANS"));
  for (const char* name : {"NEWS.ASC", "NEWS.HTM", "NEWS.UTF", "NEWS.XML"}) {
    EXPECT_EQ(readFile(board.work + "/" + name), SetCommitBoard::old(name)) << name;
  }
  EXPECT_EQ(board.temporaries(), std::vector<std::string>{});
}

// A directory where one of the files should go is found before any file of
// the set takes its name: every old file stays, with a message naming it.
TEST(SetCommit, ADirectoryInTheWayLeavesEveryOldFileOfItsSet) {
  const struct {
    const char* what;
    std::string directory;  // under the work directory
    int status;
  } cases[] = {
      {"a bulletin", "NEWS.HTM", 1},
      {"a copy", "bbs/txt/ALTNEWS.ASC", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetCommitBoard board;
    std::filesystem::remove(board.work + "/" + c.directory);
    std::filesystem::create_directory(board.work + "/" + c.directory);
    auto run = board.run();
    EXPECT_EQ(run.status, c.status) << run.errors;
    EXPECT_TRUE(
        contains(run.errors, board.work + "/" + c.directory + ": a directory has this name"))
        << run.errors;
    for (const std::string& name : kCopies) {
      std::string file = board.work + "/bbs/txt/" + name;
      if (!std::filesystem::is_directory(file)) {
        EXPECT_EQ(readFile(file), SetCommitBoard::old(name)) << file;
      }
    }
    if (c.status == 1) {
      for (const char* name : {"NEWS.ANS", "NEWS.ASC", "NEWS.UTF", "NEWS.XML"}) {
        EXPECT_EQ(readFile(board.work + "/" + name), SetCommitBoard::old(name)) << name;
      }
    }
    EXPECT_EQ(board.temporaries(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace gazetron::testing
