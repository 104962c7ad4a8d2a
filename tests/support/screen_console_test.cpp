// The in-memory 80 x 25 screen the tests read the program's screens from.
#include "support/screen_console.h"

#include <gtest/gtest.h>

#include <string>

namespace gazetron {
namespace {

const std::string kBlankRow(80, ' ');

TEST(ScreenConsole, WritesAtTheCursorInTheCurrentColours) {
  ScreenConsole screen;
  screen.setColours(0, 7);
  screen.clear();
  screen.moveTo(5, 8);
  screen.write("Read");
  screen.setColours(14, 4);
  screen.writeLine("ing");
  EXPECT_EQ(screen.textAt(5, 8, 7), "Reading");
  EXPECT_EQ(screen.textAt(5, 1, 7), "       ");
  EXPECT_EQ(screen.cell(5, 8).foreground, 0);
  EXPECT_EQ(screen.cell(5, 8).background, 7);
  EXPECT_EQ(screen.cell(5, 12).foreground, 14);
  EXPECT_EQ(screen.cell(5, 12).background, 4);
  EXPECT_EQ(screen.cell(5, 15).background, 7);  // past the text: as cleared
  EXPECT_EQ(screen.cursorRow(), 6);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.transcript(), "Reading\n");
}

TEST(ScreenConsole, ClearFillsWithTheCurrentColours) {
  ScreenConsole screen;
  screen.write("x");
  screen.setColours(20, 3);
  screen.clear();
  EXPECT_EQ(screen.rowText(1), kBlankRow);
  EXPECT_EQ(screen.cell(25, 80).foreground, 20);
  EXPECT_EQ(screen.cell(25, 80).background, 3);
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.clears(), 1);
}

TEST(ScreenConsole, ALongTextWrapsToTheNextRow) {
  ScreenConsole screen;
  screen.moveTo(3, 75);
  screen.write("0123456789");
  EXPECT_EQ(screen.textAt(3, 75, 6), "012345");
  EXPECT_EQ(screen.textAt(4, 1, 4), "6789");
  // Eighty characters and a line end take one row, not two.
  screen.moveTo(10, 1);
  screen.writeLine(std::string(80, '='));
  EXPECT_EQ(screen.cursorRow(), 11);
  screen.write("y");
  EXPECT_EQ(screen.textAt(11, 1, 1), "y");
}

TEST(ScreenConsole, ScrollsAtTheBottom) {
  ScreenConsole screen;
  screen.setColours(0, 7);
  screen.clear();
  screen.moveTo(1, 1);
  screen.write("top");
  screen.moveTo(25, 1);
  screen.setColours(1, 2);
  screen.writeLine("last");
  EXPECT_EQ(screen.textAt(24, 1, 4), "last");
  EXPECT_EQ(screen.rowText(25), kBlankRow);
  EXPECT_EQ(screen.cell(25, 1).background, 2);  // the new row in the current colours
  EXPECT_EQ(screen.textAt(1, 1, 3), "   ");     // the top row went off the screen
  EXPECT_EQ(screen.cursorRow(), 25);

  screen.moveTo(25, 79);
  screen.write("abc");
  EXPECT_EQ(screen.textAt(24, 79, 2), "ab");
  EXPECT_EQ(screen.textAt(25, 1, 1), "c");
  EXPECT_EQ(screen.textAt(23, 1, 4), "last");
}

TEST(ScreenConsole, KeepsEveryByteAndClampsTheCursor) {
  ScreenConsole screen;
  screen.moveTo(0, 0);
  screen.write(std::string("\x1b\x01\x00\xff", 4));
  EXPECT_EQ(screen.textAt(1, 1, 4), std::string("\x1b\x01\x00\xff", 4));
  screen.moveTo(99, 99);
  EXPECT_EQ(screen.cursorRow(), 25);
  EXPECT_EQ(screen.cursorColumn(), 80);
  screen.setColours(99, -3);
  EXPECT_EQ(screen.foreground(), 31);
  EXPECT_EQ(screen.background(), 0);
}

TEST(ScreenConsole, BellsAndKeys) {
  ScreenConsole screen;
  screen.bell();
  screen.bell();
  EXPECT_EQ(screen.bells(), 2);
  int seen = 0;
  screen.onKeyWait([&](const ScreenConsole&) { ++seen; });
  screen.waitForKey();  // returns at once
  EXPECT_EQ(screen.keyWaits(), 1);
  EXPECT_EQ(seen, 1);
}

}  // namespace
}  // namespace gazetron
