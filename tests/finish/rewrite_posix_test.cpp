// The news file written anew when the host refuses it: a directory it may
// not write in, a disk that fills midway. The old file stays exactly as it
// was. Each run is made in a child process, so that a change of user or a
// file size limit stays there.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "finish/rewrite.h"
#include "finish/rewrite_fixture.h"
#include "support/test_board.h"

namespace gazetron::testing {
namespace {

// What a run in a child process reports: its exit status and the error
// screen's first line.
struct ChildRun {
  int status = -1;
  std::string errorRow;
};

// The status of a child that could not become an unprivileged user.
constexpr int kNoUserChange = 90;

// Runs the board in a child process, so that limits and a change of user
// stay there. As root the child becomes an unprivileged user first, because
// root writes into read-only directories anyway.
ChildRun runInChild(TestBoard& board, bool unprivileged) {
  uid_t uid = 65534;
  gid_t gid = 65534;
  if (passwd* nobody = ::getpwnam("nobody")) {
    uid = nobody->pw_uid;
    gid = nobody->pw_gid;
  }
  bool dropRoot = unprivileged && ::geteuid() == 0;
  if (dropRoot) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(board.home())) {
      if (::lchown(entry.path().c_str(), uid, gid) != 0) return {kNoUserChange, ""};
    }
    if (::chown(board.home().c_str(), uid, gid) != 0) return {kNoUserChange, ""};
  }
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    if (dropRoot && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)) {
      ::_exit(kNoUserChange);
    }
    int status = 91;
    std::string row;
    try {
      status = board.run();
      row = board.screen().rowText(2);
    } catch (...) {
    }
    ssize_t ignored = ::write(pipeFds[1], row.data(), row.size());
    (void)ignored;
    ::_exit(status);
  }
  ::close(pipeFds[1]);
  ChildRun result;
  char buffer[256];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
    result.errorRow.append(buffer, static_cast<size_t>(n));
  }
  ::close(pipeFds[0]);
  int wait = 0;
  if (child > 0 && ::waitpid(child, &wait, 0) == child && WIFEXITED(wait)) {
    result.status = WEXITSTATUS(wait);
  }
  return result;
}

TEST(ExpiredEntryRewrite, AReadOnlyDirectoryLeavesTheNewsFileAsItWas) {
  TestBoard board(BoardDisk::Host);
  board.writeConfig(config("100", "Y", "Y", "SUB\\NEWS.TXT"));
  std::string sub = board.home() + "/SUB";
  ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
  writeFile(sub + "/NEWS.TXT", kNews);
  ASSERT_EQ(::chmod(sub.c_str(), 0555), 0);

  ChildRun run = runInChild(board, true);
  ::chmod(sub.c_str(), 0755);
  if (run.status == kNoUserChange) {
    GTEST_SKIP() << "running as root, and no unprivileged user to run the board as";
  }
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errorRow.find("Permission denied"), std::string::npos) << run.errorRow;
  EXPECT_EQ(readFile(sub + "/NEWS.TXT"), kNews);
  EXPECT_EQ(directoryListing(sub), std::set<std::string>{"NEWS.TXT"});
}

TEST(ExpiredEntryRewrite, ADiskThatFillsMidwayLeavesTheNewsFileAsItWas) {
  // Enough entries that the new news file is far larger than the limit.
  std::string news;
  for (int i = 0; i < 40; ++i) {
    news += "15-02-96" CRLF "Headline" CRLF + std::string(200, 'x') + CRLF "" CRLF "---" CRLF;
  }
  news += "01-01-96" CRLF "Expired" CRLF "---" CRLF;
  TestBoard board(BoardDisk::Host);
  board.writeConfig(config("100", "Y", "N"));
  board.writeHomeFile("NEWS.TXT", news);
  // The output files are written by then; only the news file meets the
  // limit, partway through.
  board.failFiles = [](std::string_view operation, const std::string& name) {
    if (operation == "openReplacement" && name.find("NEWS.TXT") != std::string::npos) {
      ::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{1024, 1024};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    return false;
  };

  ChildRun run = runInChild(board, false);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errorRow.find("Disk full"), std::string::npos) << run.errorRow;
  EXPECT_EQ(board.readHomeFile("NEWS.TXT"), news);
  EXPECT_EQ(directoryListing(board.home()),
            (std::set<std::string>{"GAZETRON.CFG", "NEWS.TXT", "NEWS.ANS", "NEWS.ASC"}));
}

}  // namespace
}  // namespace gazetron::testing
