// The real program against real host failures: a full disk, a home it may
// not write, a news file gone or turned into a directory, a copy target that
// is missing, an editor that cannot be found, and a signal while the preview
// waits for a key on a real terminal. Every run must end with a clear message
// (on the log and, for a host failure, on stderr), leave the terminal as it
// found it, keep every existing news file byte for byte, and exit with 1 for
// a host failure and 0 for every end the program makes itself.
//
// The cases that need a private mount, another user or tmux skip with the
// reason when the host cannot provide them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "binary/fault_board.h"
#include "support/test_board.h"

namespace gazetron::testing {
namespace {

TEST(FaultsPosix, AFullDiskStopsTheRunAndKeepsTheNewsFile) {
  REQUIRE_PRIVATE_MOUNT();
  struct Case {
    const char* where;
    std::map<std::string, std::string> settings;
    std::string setup;  // shell, with $BOARD for the home and $STAGE for its files
    std::string failingName;
  } cases[] = {
      // The outputs go to a 16 KiB tmpfs; the bulletin needs far more.
      {"output directory",
       {{"FILENAME", "FULL\\NEWS"}},
       "mkdir -p FULL && mount -t tmpfs -o size=16k tmpfs FULL",
       "/work/FULL/NEWS.A"},
      // The home is a tmpfs filled to the last block, and an expired entry
      // (the example's entry of 1970, and none of 1995) makes the run write
      // the news file anew.
      {"news file's directory",
       {{"DELENTRY", "450000"}},
       "mount -t tmpfs -o size=256k tmpfs \"$BOARD\" && cp \"$STAGE\"/* \"$BOARD\"/ && "
       "{ dd if=/dev/zero of=\"$BOARD\"/filler bs=4k 2>/dev/null; true; }",
       "/board/NEWS.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    FaultBoard board;
    board.writeNews(newsFile(300));
    board.writeConfig(c.settings);
    std::string news = board.news();
    std::string stage = board.path("stage");
    std::filesystem::create_directories(stage);
    for (const char* name : {"GAZETRON.CFG", "NEWS.TXT"}) {
      std::filesystem::copy_file(board.home + "/" + name, stage + "/" + name);
    }
    // The home's tmpfs is gone with the namespace, so what is left in it is
    // looked at from inside.
    std::string env = "BOARD=" + shellQuoted(board.home) + " STAGE=" + shellQuoted(stage) + "; ";
    auto run = board.run(privateMountPrefix(), env + c.setup,
                         "cp \"$BOARD\"/NEWS.TXT " + shellQuoted(board.path("news-after")) +
                             "; ls -A \"$BOARD\" > " + shellQuoted(board.path("home-after")));

    EXPECT_EQ(run.status, 1) << run.log << run.errors;
    EXPECT_TRUE(contains(run.log, "Disk full\n")) << run.log;
    EXPECT_TRUE(contains(run.errors, "gazetron: Disk full: ")) << run.errors;
    EXPECT_TRUE(contains(run.errors, c.failingName)) << run.errors;
    EXPECT_TRUE(contains(run.errors, "No space left on device")) << run.errors;
    expectSameNews(readFile(board.path("news-after")), news);
    EXPECT_FALSE(contains(readFile(board.path("home-after")), ".gazetron-"))
        << "the half-written news file must not stay behind";
  }
}

// Without a mount, a file size limit makes writes fail the way a full disk
// does, and the program says so. The limit's signal (SIGXFSZ, whose default
// is to end the process) is the program's own to ignore: the shell leaves
// it as it is.
TEST(FaultsPosix, AFileSizeLimitStopsTheRunLikeAFullDisk) {
  FaultBoard board;
  board.writeNews(newsFile(300));
  board.writeConfig();
  std::string news = board.news();
  auto run = board.run("", "ulimit -f 16");
  EXPECT_EQ(run.status, 1) << run.log << run.errors;
  EXPECT_TRUE(contains(run.log, "Writing files\nDisk full\nNEWS.A")) << run.log;
  EXPECT_TRUE(contains(run.errors, "gazetron: Disk full: " + board.work + "/NEWS.A")) << run.errors;
  EXPECT_TRUE(contains(run.errors, "File too large")) << run.errors;
  expectSameNews(board.news(), news);
  EXPECT_EQ(listing(board.work), std::set<std::string>{"bbs"}) << "no temporary file stays";
}

// A console that went away (`gazetron | head` once head has ended) leaves
// the job to finish: bulletins, rewrite and copies done, and the exit status
// says how it went. The editor still gets SIGPIPE at its default.
TEST(FaultsPosix, AConsoleThatWentAwayLeavesTheRunToFinish) {
  FaultBoard board;
  // The editor notes which signals it was started with ignored.
  std::filesystem::create_directories(board.path("bin"));
  writeFile(board.path("bin/ignored"), "#!/bin/sh\ngrep SigIgn /proc/$$/status > " +
                                           shellQuoted(board.path("ignored")) + "\n");
  ::chmod(board.path("bin/ignored").c_str(), 0755);
  // Expires the example's entry of 1970, and none of the others.
  board.writeConfig({{"DELENTRY", "450000"}, {"EDITOR", "IGNORED"}});
  std::string news = board.news();
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  ::close(pipeEnds[0]);  // nobody will read what the program writes
  // script(1) gives the program a terminal on stdin, so that the editor is
  // started; its stdout is the pipe (3), its stderr a file.
  std::string program =
      shellQuoted(GAZETRON_BINARY) + " >&3 2>" + shellQuoted(board.path("errors"));
  std::string command =
      "cd " + shellQuoted(board.work) +
      " && exec env -i PATH=" + shellQuoted(board.path("bin") + ":/usr/bin:/bin") +
      " GAZETRON=" + shellQuoted(board.home) + " script -qec " + shellQuoted(program) +
      " /dev/null 3>&1 </dev/null >/dev/null 2>&1";
  pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipeEnds[1], 1);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipeEnds[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << readFile(board.path("errors"));
  EXPECT_EQ(readFile(board.path("errors")), "");
  EXPECT_TRUE(contains(readFile(board.work + "/NEWS.ASC"), "<ENTER>"));
  EXPECT_NE(board.news(), news) << "the 1970 entry should have left the news file";
  EXPECT_EQ(readFile(board.work + "/bbs/txt/ALTNEWS.ASC"), readFile(board.work + "/NEWS.ASC"));
  std::string ignored = readFile(board.path("ignored"));  // "SigIgn:\t<hex mask>\n"
  ASSERT_TRUE(contains(ignored, "SigIgn:")) << ignored;
  unsigned long long mask = std::stoull(ignored.substr(ignored.find(':') + 1), nullptr, 16);
  EXPECT_EQ(mask & (1ull << (SIGPIPE - 1)), 0u) << "the editor was started with SIGPIPE ignored";
  EXPECT_EQ(mask & (1ull << (SIGXFSZ - 1)), 0u) << "the editor was started with SIGXFSZ ignored";
}

// A home the user may not write stops the run before anything changes
// whenever the run would need it: for the rewrite of expired entries, for
// a news file that has to be made, and for the error log a fatal error
// would write. `--check` says so first, with the same status.
TEST(FaultsPosix, AHomeThatCannotBeWritten) {
  std::optional<std::string> prefix = unprivilegedPrefix();
  if (!prefix) {
    GTEST_SKIP() << "running as root, and neither setpriv nor runuser can start the "
                    "program as an unprivileged user";
  }
  struct Case {
    const char* what;
    std::map<std::string, std::string> settings;
    bool newsPresent;
    mode_t fileMode;
    mode_t homeMode;
    int status;
    std::string message;  // on the log and, for a failure, on stderr
    const char* failingFile;
  } cases[] = {
      // Expired entries have to leave the news file, which needs a new file
      // beside it.
      {"expired entries",
       {{"DELENTRY", "1"}},
       true,
       0666,
       0555,
       1,
       "Permission denied",
       "NEWS.TXT"},
      // A fatal error would write its log there.
      {"nothing expired", {}, true, 0666, 0555, 1, "Permission denied", "gazetron.err"},
      // A missing news file is made empty first; that needs the directory.
      {"news file missing", {}, false, 0666, 0555, 1, "Permission denied", "NEWS.TXT"},
      // An existing configuration is only read.
      {"settings read-only", {}, true, 0444, 0777, 0, "Finished", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FaultBoard board;
    board.writeConfig(c.settings);
    if (!c.newsPresent) std::filesystem::remove(board.home + "/NEWS.TXT");
    std::string news = c.newsPresent ? board.news() : "";
    std::set<std::string> before = listing(board.home);
    for (const std::string& name : before) {
      ::chmod((board.home + "/" + name).c_str(), c.fileMode);
    }
    for (const std::string& dir : {board.work, board.work + "/bbs", board.work + "/bbs/txt"}) {
      ::chmod(dir.c_str(), 0777);
    }
    ::chmod(board.home.c_str(), c.homeMode);
    board.arguments = "--check";
    auto check = board.run(*prefix);
    board.arguments = "";
    auto run = board.run(*prefix);
    ::chmod(board.home.c_str(), 0755);

    EXPECT_EQ(check.status, c.status) << check.log << check.errors;
    EXPECT_TRUE(
        contains(check.log, "The run would end with exit status " + std::to_string(c.status)))
        << check.log;
    EXPECT_EQ(run.status, c.status) << run.log << run.errors;
    EXPECT_TRUE(contains(run.log, c.message + "\n")) << run.log;
    EXPECT_EQ(listing(board.home), before);
    if (c.newsPresent) {
      expectSameNews(board.news(), news);
    }
    if (c.failingFile) {
      const std::string line = "gazetron: " + c.message + ": " + board.home + "/" + c.failingFile +
                               " (" + board.home +
                               ": user nobody (uid 65534) may not make files in this directory; ";
      if (::geteuid() == 0) {
        EXPECT_TRUE(contains(run.errors, line)) << run.errors;
        EXPECT_TRUE(contains(check.log, "stops: " + line.substr(10))) << check.log;
      }
      EXPECT_TRUE(contains(run.errors, "nothing was changed")) << run.errors;
      EXPECT_EQ(listing(board.work), (std::set<std::string>{"bbs"})) << "no bulletin was written";
    } else {
      EXPECT_EQ(run.errors, "");
      EXPECT_TRUE(listing(board.work).count("NEWS.ANS"));
    }
  }
}

TEST(FaultsPosix, AHomeOnAReadOnlyMount) {
  REQUIRE_PRIVATE_MOUNT();
  FaultBoard board;
  board.writeConfig({{"DELENTRY", "1"}});
  std::string news = board.news();
  std::string home = shellQuoted(board.home);
  auto run =
      board.run(privateMountPrefix(), "mount --bind " + home + " " + home +
                                          " && mount -o remount,ro,bind " + home + " " + home);
  EXPECT_EQ(run.status, 1) << run.log << run.errors;
  EXPECT_TRUE(contains(run.log, "Permission denied\n")) << run.log;
  // The configuration is only read; the news file cannot be rewritten.
  EXPECT_TRUE(contains(run.errors, "gazetron: Permission denied: " + board.newsHostName()))
      << run.errors;
  EXPECT_TRUE(contains(run.errors, board.home + ": the file system is mounted read-only"))
      << run.errors;
  EXPECT_TRUE(listing(board.work).count("NEWS.ANS") == 0) << "stopped before the bulletins";
  expectSameNews(board.news(), news);
}

TEST(FaultsPosix, ANewsFileDeletedOrTurnedIntoADirectoryBetweenRuns) {
  FaultBoard board;
  board.writeConfig();
  auto first = board.run();
  ASSERT_EQ(first.status, 0) << first.log << first.errors;
  std::string ansi = readFile(board.work + "/NEWS.ANS");
  std::string plain = readFile(board.work + "/NEWS.ASC");

  // Deleted: the input-missing screen, and no empty news file left behind.
  std::filesystem::remove(board.home + "/NEWS.TXT");
  auto deleted = board.run();
  EXPECT_EQ(deleted.status, 4) << deleted.log << deleted.errors;
  EXPECT_TRUE(contains(deleted.log, " INPUT FILE " + board.newsName() + " MISSING \n"))
      << deleted.log;
  EXPECT_TRUE(
      contains(deleted.errors, "gazetron: the news file " + board.newsHostName() + " is missing: "))
      << deleted.errors;
  EXPECT_EQ(listing(board.home), std::set<std::string>{"GAZETRON.CFG"});

  // A directory: the host failure names it, and the directory stays whole.
  std::filesystem::create_directory(board.home + "/NEWS.TXT");
  writeFile(board.home + "/NEWS.TXT/keep", "kept");
  auto directory = board.run();
  EXPECT_EQ(directory.status, 1) << directory.log << directory.errors;
  EXPECT_TRUE(contains(directory.log, "Permission denied\n" + board.newsName() + "\n"))
      << directory.log;
  EXPECT_TRUE(contains(directory.errors, "gazetron: Permission denied: " + board.newsHostName()))
      << directory.errors;
  EXPECT_TRUE(contains(directory.errors, "Is a directory")) << directory.errors;
  EXPECT_EQ(readFile(board.home + "/NEWS.TXT/keep"), "kept");

  // Neither run got as far as the outputs.
  EXPECT_EQ(readFile(board.work + "/NEWS.ANS"), ansi);
  EXPECT_EQ(readFile(board.work + "/NEWS.ASC"), plain);
}

// A PATH that names no directory (nothing, or a file) gets no copy and no
// file; the run ends on its finish screen, with status 5 and one line
// saying which copies were not made.
TEST(FaultsPosix, AMissingCopyTargetMakesNoFileAndEndsWithStatusFive) {
  struct Case {
    const char* path;
    const char* hostPath;  // as the error stream spells it, under the work directory
    bool removeBbs;
    std::set<std::string> workAfter;
    const char* plainFile = nullptr;  // made in the work directory first
  } cases[] = {
      {"GONE\\TXT",
       "GONE/TXT",
       false,
       {"NEWS.ANS", "NEWS.ASC", "NEWS.HTM", "NEWS.UTF", "NEWS.XML", "bbs"}},
      // The directory went away but its parent is there: DOS copy would
      // have made a file of that name.
      {"BBS", "BBS", true, {"NEWS.ANS", "NEWS.ASC", "NEWS.HTM", "NEWS.UTF", "NEWS.XML"}},
      // A file where the directory should be stays as it is.
      {"NOTES",
       "notes",
       false,
       {"NEWS.ANS", "NEWS.ASC", "NEWS.HTM", "NEWS.UTF", "NEWS.XML", "bbs", "notes"},
       "notes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    FaultBoard board;
    board.writeConfig({{"PATH", c.path}});
    if (c.removeBbs) std::filesystem::remove_all(board.work + "/bbs");
    if (c.plainFile) writeFile(board.work + "/" + c.plainFile, "the sysop's notes\n");
    std::string news = board.news();
    auto run = board.run();
    EXPECT_EQ(run.status, 5) << run.log << run.errors;
    EXPECT_TRUE(contains(run.log, std::string("Copying files to ") + c.path + "\n")) << run.log;
    EXPECT_TRUE(contains(run.log, "Finished\n")) << run.log;
    const std::string path = board.work + "/" + c.hostPath;
    EXPECT_TRUE(contains(run.errors, "gazetron: 10 of 10 copies were not made: " + board.work +
                                         "/NEWS.ASC to " + path + "/NEWS.ASC (PATH " + path +
                                         " is not a directory)"))
        << run.errors;
    EXPECT_EQ(listing(board.work), c.workAfter);
    if (c.plainFile) {
      EXPECT_EQ(readFile(board.work + "/" + c.plainFile), "the sysop's notes\n");
    }
    expectSameNews(board.news(), news);
  }
}

// With a terminal on stdin (an operator at the console) the editor is
// looked for and started; without one (a nightly job) it is not started at
// all, and a warning says so.
TEST(FaultsPosix, AnEditorThatCannotBeFound) {
  struct Case {
    const char* editor;
    const char* searchPath;
    int status;
  } cases[] = {
      {"NOSUCHEDITOR -X", "/usr/bin:/bin", 1},
      {"TRUE", "/no/such/directory", 1},
      // A missing directory on PATH is passed over.
      {"TRUE", "/no/such/directory:/usr/bin:/bin", 0},
      // The editor's own status is not examined.
      {"FALSE", "/usr/bin:/bin", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.editor) + " on " + c.searchPath);
    FaultBoard board;
    board.writeConfig({{"EDITOR", c.editor}});
    board.searchPath = c.searchPath;
    std::string news = board.news();
    auto unattended = board.run();
    EXPECT_EQ(unattended.status, 0) << unattended.log << unattended.errors;
    EXPECT_TRUE(contains(unattended.errors, "EDITOR " + std::string(c.editor) +
                                                " was not started: standard input is not a "
                                                "terminal"))
        << unattended.errors;
    EXPECT_TRUE(contains(unattended.log, "Finished\n")) << unattended.log;
    for (const std::string& name : listing(board.work)) {
      if (name != "bbs") std::filesystem::remove(board.work + "/" + name);
    }

    board.terminalInput = true;
    auto run = board.run();
    EXPECT_EQ(run.status, c.status) << run.log << run.errors;
    expectSameNews(board.news(), news);
    if (c.status == 0) {
      EXPECT_TRUE(contains(run.log, "Finished\n")) << run.log;
      EXPECT_EQ(run.errors, "");
      continue;
    }
    EXPECT_TRUE(contains(run.log, "File not found\n" + std::string(c.editor) + "\n")) << run.log;
    EXPECT_EQ(run.errors, "gazetron: File not found: " + std::string(c.editor) +
                              " (the editor was not found on PATH)\n");
    EXPECT_EQ(listing(board.work), std::set<std::string>{"bbs"}) << "no output was begun";
  }
}

// ---- on a real terminal ----

// The program in a detached 80 x 25 tmux session of its own. The pane's
// shell records the terminal modes before and after the run, the program's
// process id and its exit status (128 + n for a death by signal n).
class TerminalRun {
 public:
  explicit TerminalRun(FaultBoard& board) : board_(board), socket_(board.path("tmux")) {}
  ~TerminalRun() { shell(tmux("kill-server") + " >/dev/null 2>&1"); }

  bool start() {
    std::string script = "cd " + shellQuoted(board_.work) + "\n" +
                         "export GAZETRON=" + shellQuoted(board_.home) + " PATH=/usr/bin:/bin\n" +
                         "stty -a > " + shellQuoted(board_.path("modes-before")) + "\n" +
                         // The pane's shell outlives the signal; the program gets it as sent.
                         "trap : INT TERM\n" + "/bin/sh -c 'echo $$ > \"$1\"; exec \"$0\"' " +
                         shellQuoted(GAZETRON_BINARY) + " " + shellQuoted(board_.path("pid")) +
                         " 2>" + shellQuoted(board_.path("errors")) + "\n" + "echo $? > " +
                         shellQuoted(board_.path("status.tmp")) + "\n" + "stty -a > " +
                         shellQuoted(board_.path("modes-after")) + "\n" + "mv " +
                         shellQuoted(board_.path("status.tmp")) + " " +
                         shellQuoted(board_.path("status")) + "\n" + "exec sleep 600\n";
    writeFile(board_.path("pane.sh"), script);
    // tmux starts the pane through SHELL, or else the user's login shell,
    // which for a system account is one that refuses to run anything.
    return shell("env -i PATH=/usr/bin:/bin TERM=xterm SHELL=/bin/sh " +
                 tmux("-f /dev/null new-session") + " -d -x 80 -y 25 " +
                 shellQuoted("exec /bin/sh " + shellQuoted(board_.path("pane.sh")))) == 0;
  }

  std::string screen() {
    shell(tmux("capture-pane -p") + " > " + shellQuoted(board_.path("screen")) + " 2>/dev/null");
    return readFile(board_.path("screen"));
  }

  bool waitForScreen(const std::string& text) {
    return waitUntil([&] { return contains(screen(), text); });
  }

  // The exit status, once the program has ended.
  std::optional<int> status() {
    if (!waitUntil([&] { return fileExists(board_.path("status")); })) return std::nullopt;
    return std::stoi(readFile(board_.path("status")));
  }

  void sendKeys(const std::string& keys) { shell(tmux("send-keys") + " " + keys); }
  int pid() { return std::stoi(readFile(board_.path("pid"))); }
  std::string modesBefore() { return readFile(board_.path("modes-before")); }
  std::string modesAfter() { return readFile(board_.path("modes-after")); }
  std::string errors() { return readFile(board_.path("errors")); }

 private:
  std::string tmux(const std::string& command) const {
    return "tmux -S " + shellQuoted(socket_) + " " + command;
  }
  template <typename Done>
  static bool waitUntil(Done done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
  }

  FaultBoard& board_;
  std::string socket_;
};

#define REQUIRE_TMUX()                                                \
  if (shell("command -v tmux >/dev/null 2>&1") != 0)                  \
  GTEST_SKIP() << "tmux is not installed; the terminal cases need a " \
                  "real terminal (apt-get install tmux)"

// Canonical input and echo on, as a shell leaves them.
void expectModesRestored(const std::string& before, const std::string& after) {
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(after, before);
  EXPECT_TRUE(contains(" " + after, " icanon ")) << after;
  EXPECT_TRUE(contains(" " + after, " echo ")) << after;
}

TEST(FaultsPosix, ASignalDuringThePreviewRestoresTheTerminal) {
  REQUIRE_TMUX();
  struct Case {
    const char* how;
    int signal;
    const char* keys;  // typed on the terminal; none: kill(2) from outside
  } cases[] = {
      {"SIGTERM from kill", SIGTERM, nullptr},
      {"SIGINT from Ctrl-C", SIGINT, "C-c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    FaultBoard board;
    board.writeConfig({{"PREVIEW", "Y"}});
    std::string news = board.news();
    TerminalRun terminal(board);
    ASSERT_TRUE(terminal.start()) << "tmux could not start a session";
    // The first page, with the newest entry, is on the screen: the preview
    // waits for a key.
    ASSERT_TRUE(terminal.waitForScreen("Message bases")) << terminal.screen();
    if (c.keys) {
      terminal.sendKeys(c.keys);
    } else {
      ASSERT_EQ(::kill(terminal.pid(), c.signal), 0);
    }
    std::optional<int> status = terminal.status();
    ASSERT_TRUE(status) << "the program did not end\n" << terminal.screen();
    EXPECT_EQ(*status, 128 + c.signal) << "it ends by the signal it got";
    expectModesRestored(terminal.modesBefore(), terminal.modesAfter());
    expectSameNews(board.news(), news);
    EXPECT_TRUE(contains(readFile(board.work + "/NEWS.ASC"), "<ENTER>"))
        << "the bulletin was complete before the preview began";
  }
}

TEST(FaultsPosix, AHostFailureOnTheTerminalRestoresIt) {
  REQUIRE_TMUX();
  FaultBoard board;
  board.writeConfig({{"EDITOR", "NOSUCHEDITOR"}});
  TerminalRun terminal(board);
  ASSERT_TRUE(terminal.start()) << "tmux could not start a session";
  std::optional<int> status = terminal.status();
  ASSERT_TRUE(status) << "the program did not end\n" << terminal.screen();
  EXPECT_EQ(*status, 1);
  std::string screen = terminal.screen();
  EXPECT_TRUE(contains(screen, " File not found")) << screen;
  EXPECT_TRUE(contains(screen, " the editor was not found on PATH")) << screen;
  EXPECT_TRUE(contains(terminal.errors(), "gazetron: File not found: NOSUCHEDITOR"))
      << terminal.errors();
  expectModesRestored(terminal.modesBefore(), terminal.modesAfter());
}

}  // namespace
}  // namespace gazetron::testing
