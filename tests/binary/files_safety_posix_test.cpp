// What the program guarantees about files, tried against the real binary the
// way an operator's mistakes and another account on the same machine would
// try it: names that would overwrite the news file, faults half way through,
// full disks, planted links, signals during a rewrite, another run at the
// same time, FIFOs and devices, read-only and other users' news files, and
// names that hold escape bytes. Each case ends with nothing lost, a clear
// message and the documented exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "binary/fault_board.h"

namespace gazetron::testing {
namespace {

namespace fs = std::filesystem;

bool holdsTemporary(const std::string& directory) {
  for (const std::string& name : listing(directory)) {
    if (name.rfind(".gazetron-", 0) == 0) return true;
  }
  return false;
}

// Names that are the news file however they are spelled stop the run before
// anything is written: the plain bulletin over the news file, a copy over
// it, the news file as the configuration, the error log over it.
TEST(FilesSafety, ANameThatWouldOverwriteTheNewsFileStopsTheRun) {
  const struct {
    const char* what;
    std::map<std::string, std::string> settings;
    std::string clash;  // the name the message names
  } cases[] = {
      {"the plain bulletin",
       {{"INFILENAME", "NEWS.ASC"}, {"FILENAME", "{HOME}\\NEWS"}},
       "NEWS.ASC"},
      {"a copy into PATH",
       {{"INFILENAME", "NEWS.ASC"}, {"FILENAME", "OUT\\NEWS"}, {"PATH", "{HOME}"}},
       "NEWS.ASC"},
      {"an ALTNEWS copy", {{"INFILENAME", "ALTNEWS.ANS"}, {"PATH", "{HOME}"}}, "ALTNEWS.ANS"},
      {"the news file rewritten over the configuration",
       {{"INFILENAME", "gazetron.cfg"}, {"DELENTRY", "1"}},
       "GAZETRON.CFG"},
      // A fatal error would write its log over the news.
      {"the error log", {{"INFILENAME", "GAZETRON.ERR"}}, "gazetron.err"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FaultBoard board;
    std::map<std::string, std::string> settings;
    for (auto [keyword, value] : c.settings) {
      size_t at = value.find("{HOME}");
      if (at != std::string::npos) value.replace(at, 6, board.home);
      settings[keyword] = value;
    }
    board.writeConfig(settings);
    fs::create_directories(board.work + "/out");
    std::string news = newsFile(5);
    const char* const newsFiles[] = {"NEWS.ASC", "ALTNEWS.ANS", "gazetron.err"};
    for (const char* name : newsFiles) writeFile(board.home + "/" + name, news);
    std::string config = readFile(board.home + "/GAZETRON.CFG");
    auto before = listing(board.home);

    auto run = board.run();
    EXPECT_EQ(run.status, 1) << run.log << run.errors;
    EXPECT_TRUE(contains(run.errors, "gazetron: Permission denied: ")) << run.errors;
    EXPECT_TRUE(contains(run.errors, c.clash)) << run.errors;
    EXPECT_TRUE(contains(run.errors, "nothing was changed")) << run.errors;
    EXPECT_EQ(listing(board.home), before);
    for (const char* name : newsFiles) expectSameNews(readFile(board.home + "/" + name), news);
    EXPECT_EQ(readFile(board.home + "/GAZETRON.CFG"), config);
    EXPECT_EQ(listing(board.work + "/out"), std::set<std::string>{});
  }
}

// A fault in the news file half way through leaves last night's bulletins
// as the callers saw them.
TEST(FilesSafety, AFaultHalfWayKeepsLastNightsBulletins) {
  FaultBoard board;
  board.writeConfig();
  ASSERT_EQ(board.run().status, 0);
  const std::string ansi = readFile(board.work + "/NEWS.ANS");
  const std::string plain = readFile(board.work + "/NEWS.ASC");
  const std::string copy = readFile(board.work + "/bbs/txt/NEWS.ANS");
  // Newest first the bad code, in the first entry of 1995, is met after
  // the entries below it have been written.
  std::string news = board.news();
  news.insert(news.find("A body line"), "A {bad} code" CRLF);
  board.writeNews(news);
  auto run = board.run();
  EXPECT_EQ(run.status, 2) << run.log << run.errors;
  EXPECT_TRUE(
      contains(run.errors, "line 8 of " + board.newsHostName() + ": a malformed colour code"))
      << run.errors;
  EXPECT_EQ(readFile(board.work + "/NEWS.ANS"), ansi);
  EXPECT_EQ(readFile(board.work + "/NEWS.ASC"), plain);
  EXPECT_EQ(readFile(board.work + "/bbs/txt/NEWS.ANS"), copy);
  EXPECT_FALSE(holdsTemporary(board.work));
}

// PATH on a full disk that holds last night's copies: the new copies cannot
// be made, the old ones stay whole, and the run says so with status 5.
TEST(FilesSafety, AFullCopyTargetKeepsLastNightsCopies) {
  REQUIRE_PRIVATE_MOUNT();
  FaultBoard board;
  board.writeNews(newsFile(300));
  board.writeConfig({{"PATH", "FULL"}, {"ALTNEWS", "N"}});
  const std::string old = "last night's copy\r\n";
  auto run = board.run(privateMountPrefix(),
                       "mkdir -p FULL && mount -t tmpfs -o size=24k tmpfs FULL && printf %s " +
                           shellQuoted(old) + " > FULL/NEWS.ASC && cp FULL/NEWS.ASC FULL/NEWS.ANS",
                       "cat FULL/NEWS.ASC > " + shellQuoted(board.path("asc-after")) +
                           "; cat FULL/NEWS.ANS > " + shellQuoted(board.path("ans-after")) +
                           "; ls -A FULL > " + shellQuoted(board.path("full-after")));
  EXPECT_EQ(run.status, 5) << run.log << run.errors;
  EXPECT_TRUE(contains(run.log, "Finished\n")) << run.log;
  EXPECT_TRUE(contains(run.errors, "copies were not made")) << run.errors;
  EXPECT_TRUE(contains(run.errors, "Disk full")) << run.errors;
  EXPECT_TRUE(readFile(board.path("asc-after")) == old) << "last night's plain copy changed";
  EXPECT_TRUE(readFile(board.path("ans-after")) == old) << "last night's ANSI copy changed";
  EXPECT_EQ(readFile(board.path("full-after")), "NEWS.ANS\nNEWS.ASC\n");
}

// Another account plants a link where a copy goes; the link is replaced by
// the copy and the file it pointed at is left alone.
TEST(FilesSafety, APlantedLinkAtACopyTargetIsReplacedNotFollowed) {
  FaultBoard board;
  board.writeConfig();
  const std::string victim = board.path("victim.conf");
  writeFile(victim, "secret=1\n");
  ASSERT_EQ(::symlink(victim.c_str(), (board.work + "/bbs/txt/ALTNEWS.ASC").c_str()), 0);
  auto run = board.run();
  EXPECT_EQ(run.status, 0) << run.log << run.errors;
  EXPECT_EQ(readFile(victim), "secret=1\n");
  struct stat st {};
  ASSERT_EQ(::lstat((board.work + "/bbs/txt/ALTNEWS.ASC").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(readFile(board.work + "/bbs/txt/ALTNEWS.ASC"), readFile(board.work + "/NEWS.ASC"));
}

// Killed at any moment of a long rewrite, the run leaves the news file whole
// (old or new) and, for a signal it can catch, no temporary file; what
// SIGKILL leaves is cleared by a later run once it is stale.
TEST(FilesSafety, SignalsDuringARewriteLeaveTheNewsFileWholeAndNoTemporaryFile) {
  FaultBoard board;
  std::string news = newsFile(40000);
  news += "01-01-90" CRLF "An expired entry" CRLF "---" CRLF;
  board.writeConfig({{"DELENTRY", "1"}, {"FILECOPY", "N"}, {"ALTNEWS", "N"}});
  std::string rewritten;
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
    for (int delayMs : {5, 40, 120, 300}) {
      SCOPED_TRACE("signal " + std::to_string(signal) + " after " + std::to_string(delayMs) +
                   " ms");
      board.writeNews(news);
      std::string command = "cd " + shellQuoted(board.work) +
                            " && exec env GAZETRON=" + shellQuoted(board.home) + " " +
                            shellQuoted(GAZETRON_BINARY) + " </dev/null >/dev/null 2>&1";
      pid_t child = ::fork();
      if (child == 0) {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      ::kill(child, signal);
      int status = 0;
      ::waitpid(child, &status, 0);
      std::string after = board.news();
      if (rewritten.empty() && after != news) rewritten = after;
      EXPECT_TRUE(after == news || after == rewritten) << "the news file is not whole";
      if (signal != SIGKILL) {
        EXPECT_FALSE(holdsTemporary(board.home)) << ::testing::PrintToString(listing(board.home));
        EXPECT_FALSE(holdsTemporary(board.work)) << ::testing::PrintToString(listing(board.work));
      }
    }
  }
  // What SIGKILL may have left, aged, goes with the next run.
  for (const std::string& name : listing(board.home)) {
    if (name.rfind(".gazetron-", 0) != 0) continue;
    struct utimbuf old {
      1000000000, 1000000000
    };
    ::utime((board.home + "/" + name).c_str(), &old);
  }
  board.writeNews(news);
  EXPECT_EQ(board.run().status, 0);
  EXPECT_FALSE(holdsTemporary(board.home));
}

// A rewrite as root keeps the board account's ownership of its news file.
TEST(FilesSafety, ARootRunKeepsTheNewsFilesOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the news file another owner";
  FaultBoard board;
  board.writeConfig({{"DELENTRY", "500000"}});
  std::string news = board.news();
  ASSERT_EQ(::chown((board.home + "/NEWS.TXT").c_str(), 65534, 65534), 0);
  ::chmod((board.home + "/NEWS.TXT").c_str(), 0640);
  auto run = board.run();
  EXPECT_EQ(run.status, 0) << run.log << run.errors;
  struct stat st {};
  ASSERT_EQ(::stat((board.home + "/NEWS.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_NE(board.news(), news) << "the 1970 entry should have left it";
}

// A news file whose every line ends in a lone LF keeps them; one marked
// read-only is left alone with a clear refusal.
TEST(FilesSafety, TheRewriteKeepsLoneLineFeedsAndRefusesAReadOnlyNewsFile) {
  FaultBoard board;
  board.writeConfig({{"DELENTRY", "500000"}});
  std::string news;
  for (char c : board.news()) {
    if (c != '\r') news.push_back(c);
  }
  board.writeNews(news);
  auto run = board.run();
  EXPECT_EQ(run.status, 0) << run.log << run.errors;
  const std::string after = board.news();
  EXPECT_EQ(after.find('\r'), std::string::npos);
  EXPECT_LT(after.size(), news.size());

  board.writeNews(news);
  ::chmod((board.home + "/NEWS.TXT").c_str(), 0444);
  run = board.run();
  EXPECT_EQ(run.status, 1) << run.log << run.errors;
  EXPECT_TRUE(contains(run.errors, "gazetron: Permission denied: " + board.newsHostName()))
      << run.errors;
  EXPECT_TRUE(contains(run.errors, "read-only")) << run.errors;
  expectSameNews(board.news(), news);
}

// A FIFO or a device as the news file or the configuration is refused at
// once; nothing waits for a writer or reads for ever.
TEST(FilesSafety, FifosAndDevicesAreRefusedWithoutWaiting) {
  const struct {
    const char* what;
    const char* name;
    bool fifo;
  } cases[] = {
      {"news file a FIFO", "NEWS.TXT", true},
      {"configuration a FIFO", "GAZETRON.CFG", true},
      {"news file a link to /dev/zero", "NEWS.TXT", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FaultBoard board;
    board.writeConfig();
    const std::string path = board.home + "/" + c.name;
    fs::remove(path);
    if (c.fifo) {
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    } else {
      ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0);
    }
    auto started = std::chrono::steady_clock::now();
    auto run = board.run();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    EXPECT_EQ(run.status, 1) << run.log << run.errors;
    EXPECT_TRUE(contains(run.errors, "not a regular file")) << run.errors;
    EXPECT_EQ(listing(board.work), (std::set<std::string>{"bbs"}));
  }
}

// A second run while one holds the home stops at once and changes nothing.
TEST(FilesSafety, OneRunAtATimePerHomeDirectory) {
  FaultBoard board;
  board.writeConfig({{"DELENTRY", "500000"}});
  std::string news = board.news();
  int held = ::open(board.home.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);  // as a first run holds it
  auto run = board.run();
  ::close(held);
  EXPECT_EQ(run.status, 1) << run.log << run.errors;
  EXPECT_TRUE(contains(run.errors, "gazetron: Sharing violation: ")) << run.errors;
  EXPECT_TRUE(contains(run.errors, "another run")) << run.errors;
  expectSameNews(board.news(), news);
  EXPECT_EQ(listing(board.work), (std::set<std::string>{"bbs"}));

  // Four at once: every run ends with its status, none mid-way.
  std::string many = "cd " + shellQuoted(board.work) +
                     " && for i in 1 2 3 4; do (env GAZETRON=" + shellQuoted(board.home) + " " +
                     shellQuoted(GAZETRON_BINARY) + " </dev/null >/dev/null 2>>" +
                     shellQuoted(board.path("errors-4")) + "; echo $? >> " +
                     shellQuoted(board.path("statuses")) + ") & done; wait";
  board.writeNews(news);
  ASSERT_EQ(shell(many), 0);
  std::string statuses = readFile(board.path("statuses"));
  EXPECT_NE(statuses.find('0'), std::string::npos) << statuses;
  for (char c : statuses) EXPECT_TRUE(c == '0' || c == '1' || c == '\n') << statuses;
  EXPECT_FALSE(contains(readFile(board.path("errors-4")), "File not found"));
  EXPECT_FALSE(holdsTemporary(board.work));
}

// The lock is the home directory's own: a run that reaches the home through
// a link to it, or through a bind mount of it, meets the lock a run through
// its real path holds.
TEST(FilesSafety, OneRunAtATimeHoweverTheHomeIsNamed) {
  FaultBoard board;
  board.writeConfig();
  const std::string link = board.path("link");
  ASSERT_EQ(::symlink(board.home.c_str(), link.c_str()), 0);
  int held = ::open(board.home.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  auto run = board.run("env GAZETRON=" + shellQuoted(link + "/"));
  EXPECT_EQ(run.status, 1) << run.log << run.errors;
  EXPECT_TRUE(contains(run.errors, "gazetron: Sharing violation: ")) << run.errors;
  if (!privateMountPrefix().empty()) {
    const std::string mounted = board.path("mounted");
    run = board.run(privateMountPrefix(), "mkdir -p " + shellQuoted(mounted) + " && mount --bind " +
                                              shellQuoted(board.home) + " " + shellQuoted(mounted) +
                                              " && export GAZETRON=" + shellQuoted(mounted));
    EXPECT_EQ(run.status, 1) << run.log << run.errors;
    EXPECT_TRUE(contains(run.errors, "gazetron: Sharing violation: ")) << run.errors;
  }
  ::close(held);
  EXPECT_EQ(listing(board.work), (std::set<std::string>{"bbs"}));
}

// A lock the host cannot give is not another run: on a file system that has
// no locks (NFS without its lock daemon says ENOLCK), or in a home this user
// may search but not open (mode 0311), the run warns that a second run at
// the same time would not be noticed, and does its work.
const char kNotLocked[] = " cannot be locked for this run (";
const char kUnnoticed[] = "): a second run working in it at the same time would not be noticed";

TEST(FilesSafety, AHostWithoutLocksIsWarnedAboutAndTheRunGoesOn) {
  if (shell("command -v strace >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  FaultBoard board;
  board.writeConfig();
  auto run = board.run(
      "env ASAN_OPTIONS=detect_leaks=0 strace -f -o /dev/null -e inject=flock:error=ENOLCK");
  EXPECT_EQ(run.status, 0) << run.log << run.errors;
  EXPECT_TRUE(contains(run.errors, "gazetron: " + board.home + kNotLocked + board.home +
                                       ": No locks available" + kUnnoticed))
      << run.errors;
  EXPECT_TRUE(contains(run.log, "Finished\n")) << run.log;
  EXPECT_TRUE(fileExists(board.work + "/bbs/txt/NEWS.ANS"));
}

TEST(FilesSafety, AHomeThatCannotBeOpenedIsWarnedAboutAndTheRunGoesOn) {
  auto user = unprivilegedPrefix();
  if (!user) GTEST_SKIP() << "no unprivileged user to run as";
  FaultBoard board;
  board.writeConfig({{"DELENTRY", "500000"}});
  std::string news = board.news();
  if (::geteuid() == 0) {
    ASSERT_EQ(
        shell("chown -R 65534:65534 " + shellQuoted(board.home) + " " + shellQuoted(board.work)),
        0);
  }
  ASSERT_EQ(::chmod(board.home.c_str(), 0311), 0);
  auto run = board.run(*user);
  ::chmod(board.home.c_str(), 0755);
  EXPECT_EQ(run.status, 0) << run.log << run.errors;
  EXPECT_TRUE(contains(run.errors, kNotLocked + board.home +
                                       ": it cannot be opened: Permission denied" + kUnnoticed))
      << run.errors;
  EXPECT_NE(board.news(), news) << "the 1970 entry should have left the news file";
  EXPECT_TRUE(fileExists(board.work + "/bbs/txt/NEWS.ANS"));
}

// Escape bytes in a name reach the error stream as the glyphs the console
// shows, never as a sequence the operator's terminal would obey.
TEST(FilesSafety, NamesOnTheErrorStreamShowTheirControlBytesAsGlyphs) {
  FaultBoard board;
  board.writeConfig({{"FILENAME", "NODIR\\N\x1b]0;X\x07"}});
  auto run = board.run();
  EXPECT_EQ(run.status, 1) << run.log << run.errors;
  EXPECT_EQ(run.errors.find('\x1b'), std::string::npos);
  EXPECT_EQ(run.errors.find('\x07'), std::string::npos);
  EXPECT_TRUE(contains(run.errors, "N\xe2\x86\x90]0;X\xe2\x80\xa2")) << run.errors;  // ←, •
}

// The new news file is on disk before it takes the old one's name, and
// its name is on disk before the run goes on.
TEST(FilesSafety, TheNewNewsFileIsSyncedBeforeItIsRenamed) {
  if (shell("command -v strace >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  FaultBoard board;
  board.writeConfig({{"DELENTRY", "500000"}, {"FILECOPY", "N"}, {"ALTNEWS", "N"}});
  const std::string trace = board.path("trace");
  // A sanitized build's leak check cannot run under a tracer.
  auto run =
      board.run("env ASAN_OPTIONS=detect_leaks=0 strace -f -e trace=openat,fsync,rename,close -o " +
                shellQuoted(trace));
  ASSERT_EQ(run.status, 0) << run.log << run.errors;
  std::string calls = readFile(trace);
  // The descriptor the call at `at` returned.
  auto descriptorAt = [&](size_t at) {
    size_t fd = calls.find("= ", at);
    return calls.substr(fd + 2, calls.find('\n', fd) - fd - 2);
  };
  // The temporary file beside the news file: opened, synced, then renamed.
  size_t opened = calls.find(board.home + "/.gazetron-");
  ASSERT_NE(opened, std::string::npos) << calls;
  size_t synced = calls.find("fsync(" + descriptorAt(opened) + ")", opened);
  size_t renamed = calls.find("rename(\"" + board.home + "/.gazetron-", opened);
  ASSERT_NE(synced, std::string::npos) << calls.substr(opened, 2000);
  ASSERT_NE(renamed, std::string::npos) << calls.substr(opened, 2000);
  EXPECT_LT(synced, renamed);
  EXPECT_NE(calls.find(board.home + "/NEWS.TXT\"", renamed), std::string::npos);
  // Then the directory, so that the new name is on disk too.
  size_t directory = calls.find("openat(AT_FDCWD, \"" + board.home + "\", ", renamed);
  ASSERT_NE(directory, std::string::npos) << calls.substr(renamed, 2000);
  EXPECT_NE(calls.find("fsync(" + descriptorAt(directory) + ")", directory), std::string::npos)
      << calls.substr(renamed, 2000);
}

}  // namespace
}  // namespace gazetron::testing
