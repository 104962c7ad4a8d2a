// A name holding a NUL byte (a configuration line can carry one) would be
// cut short by the host and name another file: the .ANS and .ASC outputs of
// "NEWS\0X" would both be written to NEWS. Such a name is a bad file name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_board.h"

namespace gazetron {
namespace {

using testing::TestBoard;

TEST(NulByteNames, ARunStopsOnTheBadNameAndWritesNoOtherFile) {
  using namespace std::string_literals;
  const std::string lines[] = {"FILENAME NEWS\0X"s, "INFILENAME NEWS.TXT\0OLD"s};
  for (const std::string& line : lines) {
    TestBoard board;
    board.writeConfig({"FILENAME NEWS", "INFILENAME NEWS.TXT", "DIVIDER ---", "FILECOPY N", line});
    board.writeNews({"1-1-96", "Headline", "---"});
    EXPECT_EQ(board.run(), 1);
    EXPECT_EQ(board.screen().textAt(2, 2, 23), "Bad file name or number");
    EXPECT_EQ(board.homeFiles(), (std::vector<std::string>{"GAZETRON.CFG", "NEWS.TXT"}));
    EXPECT_EQ(board.readHomeFile("NEWS.TXT"), "1-1-96\r\nHeadline\r\n---\r\n");
  }
}

}  // namespace
}  // namespace gazetron
