// The run driver where the host shows through: the missing news file's
// message, which fits its row only under a home as short as a POSIX
// temporary directory, outputs written anew under the case an existing
// file's name has on disk, as the case-blind lookup of DOS names gives it,
// and the remains of killed runs cleared where links lead.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "run/run_context.h"
#include "run/run_driver_fixture.h"
#include "support/test_board.h"

namespace gazetron {
namespace {

using testing::BoardDisk;
using testing::filesIn;
using testing::homeDirOf;
using testing::quietConfig;
using testing::TestBoard;

TEST(InputMissing, AMissingOrEmptyNewsFileEndsTheRunOnItsScreen) {
  for (bool present : {false, true}) {
    TestBoard board(BoardDisk::Host);
    board.writeConfig(quietConfig());
    if (present) board.writeHomeFile("NEWS.TXT", "");
    board.writeHomeFile("NEWS.ANS", "old ansi");
    board.writeHomeFile("NEWS.ASC", "old plain");
    EXPECT_EQ(board.run(), 4) << present;
    // The screen names the file as the program forms it, the error stream
    // as the host spells it.
    EXPECT_EQ(board.process.errors,
              std::vector<std::string>{"gazetron: the news file " + board.home() + "/NEWS.TXT " +
                                       (present ? "was empty, and has been removed" : "is missing") +
                                       ": write the board's news into it, or name it with "
                                       "INFILENAME in " +
                                       board.home() + "/GAZETRON.CFG"});

    ScreenConsole& screen = board.screen();
    const std::string message = " INPUT FILE " + homeDirOf(board) + "NEWS.TXT MISSING ";
    const std::string& transcript = screen.transcript();
    ASSERT_GE(transcript.size(), message.size() + 1);
    EXPECT_EQ(transcript.substr(transcript.size() - message.size() - 1), message + "\n");
    EXPECT_EQ(screen.textAt(4, 24, 12), " INPUT FILE ");
    EXPECT_EQ(screen.cell(4, 24).foreground, 14);
    EXPECT_EQ(screen.cell(4, 24).background, 4);
    EXPECT_EQ(screen.cell(4, 23).background, 7);  // cleared before the colours changed
    EXPECT_EQ(screen.rowText(5), std::string(80, ' '));
    EXPECT_EQ(screen.cursorColumn(), 1);

    EXPECT_FALSE(board.homeFileExists("NEWS.TXT")) << present;
    EXPECT_EQ(board.readHomeFile("NEWS.ANS"), "old ansi");
    EXPECT_EQ(board.readHomeFile("NEWS.ASC"), "old plain");
    EXPECT_EQ(filesIn(board.home()),
              (std::vector<std::string>{"GAZETRON.CFG", "NEWS.ANS", "NEWS.ASC"}));
  }
}

TEST(Outputs, AnExistingFileKeepsTheCaseOfItsName) {
  TestBoard board(BoardDisk::Host);
  board.writeConfig(quietConfig());
  board.writeNews({"---"});
  board.writeHomeFile("news.ans", "old");
  board.writeHomeFile("News.Asc", "old");
  ASSERT_EQ(board.run(), 0);
  EXPECT_EQ(filesIn(board.home()),
            (std::vector<std::string>{"GAZETRON.CFG", "NEWS.TXT", "News.Asc", "news.ans"}));
  EXPECT_EQ(board.readHomeFile("News.Asc").substr(0, 78), buildFixedTables().creditLine);
}

// A news file reached through a link is rewritten beside the file it leads
// to; a run clears what a killed run's rewrite left there, as it does beside
// the link itself.
TEST(StaleTemporaries, TheDirectoryBehindALinkedNewsFileIsCleared) {
  TestBoard board(BoardDisk::Host);
  board.writeConfig(quietConfig());
  board.makeHomeDirectory("elsewhere");
  board.writeHomeFile("elsewhere/news.txt", "01-03-96\r\nHeadline\r\n---\r\n");
  ASSERT_EQ(::symlink("elsewhere/news.txt", (board.home() + "/NEWS.TXT").c_str()), 0);
  for (const char* left : {"elsewhere/.gazetron-AbC123", ".gazetron-XyZ789"}) {
    board.writeHomeFile(left, "left by a killed run");
    struct timespec old[2] = {{1, 0}, {1, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (board.home() + "/" + left).c_str(), old, 0), 0);
  }
  ASSERT_EQ(board.run(), 0);
  EXPECT_EQ(board.homeFiles("elsewhere"), std::vector<std::string>{"news.txt"});
  EXPECT_FALSE(board.homeFileExists(".gazetron-XyZ789"));
}

}  // namespace
}  // namespace gazetron
