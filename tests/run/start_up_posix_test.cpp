// Start-up on a POSIX host: a home directory the user may not write in, and
// the error file's lower-case name beside the upper-case ones, which only a
// case-keeping file system tells apart.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "run/start_up.h"
#include "support/test_board.h"

namespace gazetron {
namespace {

using testing::BoardDisk;
using testing::TestBoard;

std::string wholeScreen(const ScreenConsole& screen) {
  std::string text;
  for (int row = 1; row <= kScreenRows; ++row) text += screen.rowText(row) + "\n";
  return text;
}

TEST(HomeDirectory, OneThatCannotBeWrittenStopsWithAnErrorNamingIt) {
  TestBoard board(BoardDisk::Host);
  std::string locked = board.home() + "/locked";
  ASSERT_EQ(::mkdir(locked.c_str(), 0555), 0);
  std::string probe = locked + "/probe";
  if (FILE* f = std::fopen(probe.c_str(), "w")) {
    std::fclose(f);
    std::remove(probe.c_str());
    ::chmod(locked.c_str(), 0755);
    GTEST_SKIP() << "permissions do not bind this user";
  }
  board.process.environment = {"GAZETRON=" + locked};
  EXPECT_EQ(board.run(), 1);
  ::chmod(locked.c_str(), 0755);
  std::string screen = wholeScreen(board.screen());
  EXPECT_NE(screen.find("Permission denied"), std::string::npos) << screen;
  EXPECT_NE(screen.find("LOCKED\\GAZETRON.CFG"), std::string::npos) << screen;
}

TEST(ErrorFile, KeepsItsLowerCaseNameUnderTheUpperCaseHome) {
  TestBoard board(BoardDisk::Host);
  board.writeConfig({"FILENAME NEWS", "INFILENAME NEWS.TXT", "REGTEXT {hi}"});
  EXPECT_EQ(board.run(), 2);
  EXPECT_TRUE(board.homeFileExists("gazetron.err"));
  EXPECT_FALSE(board.homeFileExists("GAZETRON.ERR"));
}

}  // namespace
}  // namespace gazetron
