// Copies on a POSIX disk, where a colon is one of a file name's characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_board.h"

namespace gazetron::testing {
namespace {

TEST(CopyFilesOnPosix, ABulletinWithAColonInItsNameIsCopiedUnderThatName) {
  TestBoard board(BoardDisk::Host);
  board.writeConfig(withReadableColours(
      {"INFILENAME NEWS.TXT", "FILENAME A:NEWS", "DIVIDER ---", "PATH TXT", "ALTNEWS Y"}));
  board.writeHomeFile("NEWS.TXT", "01-03-96\r\nHeadline\r\n---\r\n");
  board.makeHomeDirectory("TXT");
  EXPECT_EQ(board.run(), 0) << board.screen().transcript();
  EXPECT_EQ(board.homeFiles("TXT"),
            (std::vector<std::string>{"A:NEWS.ANS", "A:NEWS.ASC", "ALTNEWS.ANS", "ALTNEWS.ASC"}));
  EXPECT_EQ(board.readHomeFile("TXT/A:NEWS.ASC"), board.readHomeFile("A:NEWS.ASC"));
}

}  // namespace
}  // namespace gazetron::testing
