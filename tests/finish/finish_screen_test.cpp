// The last screen of every completed run.
#include "finish/finish_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_board.h"

namespace gazetron::testing {
namespace {

std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

TEST(FinishScreen, AfterAPreviewIsBlackOnLightGreyWithTheVersionAndCredits) {
  TestBoard board;
  board.writeConfig({"DIVIDER ---", "FILENAME NEWS", "INFILENAME NEWS.TXT", "FILECOPY N",
                     "PREVIEW Y", "TEXTCOLOUR 14"});
  board.writeNews({"01-03-96", "{01150}Headline{0}", "Body", "---"});
  ASSERT_EQ(board.run(), 0);
  const ScreenConsole& screen = board.screen();
  ASSERT_GE(screen.keyWaits(), 1) << "the preview ran first";

  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      ASSERT_EQ(screen.cell(row, column).foreground, 0) << row << "," << column;
      ASSERT_EQ(screen.cell(row, column).background, 7) << row << "," << column;
    }
  }
  const std::string expected[kScreenRows] = {
      "",
      "",
      "       Finished",
      "",
      " GAZETRON.EXE  Version 2.1",
      " News bulletin writer for bulletin-board systems",
      "",
      " The bulletin is written as an ANSI file (.ANS) and a plain file (.ASC)",
      " named by FILENAME, and copied into PATH when FILECOPY allows it.",
      " Settings are read from GAZETRON.CFG in the directory GAZETRON names;",
      " the news file is INFILENAME in that same directory.",
  };
  for (int row = 1; row <= kScreenRows; ++row) {
    EXPECT_EQ(trimmed(screen.rowText(row)), expected[row - 1]) << "row " << row;
  }
  EXPECT_EQ(screen.cursorRow(), 14);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

}  // namespace
}  // namespace gazetron::testing
