// The fixed tables every run builds: colour and control sequences, rules,
// month names and the credit line.
#include "settings/tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <limits>
#include <string>

#include "platform/cp437.h"
#include "support/escapes.h"

namespace gazetron {
namespace {

// The colour numbers are the PC's: 0 black, 1 blue, 2 green, 3 cyan, 4 red,
// 5 magenta, 6 brown, 7 light grey, each shown by the ANSI colour of that
// name; 8 to 15 the same colours bright (attribute 1); 16 to 23 reverse
// video (attribute 7) with the colour as the background. Green and light
// grey also reset the attributes, grey being the reset alone.
TEST(FixedTables, TheColourTableFollowsThePcColourNumbers) {
  // ANSI numbers its colours 30 to 37 (backgrounds 40 to 47) in this order.
  const std::string ansiOrder[8] = {"black", "red",     "green", "brown",
                                    "blue",  "magenta", "cyan",  "light grey"};
  const std::string pcOrder[8] = {"black", "blue",    "green", "cyan",
                                  "red",   "magenta", "brown", "light grey"};
  FixedTables t = buildFixedTables();
  for (int pc = 0; pc < 8; ++pc) {
    const std::string ansi =
        std::to_string(std::find(ansiOrder, ansiOrder + 8, pcOrder[pc]) - ansiOrder);
    std::string normal = ESC "[3" + ansi + "m";
    if (pcOrder[pc] == "green") normal = ESC "[0;3" + ansi + "m";
    if (pcOrder[pc] == "light grey") normal = ESC "[0m";
    EXPECT_EQ(t.colourTable[pc], normal) << pcOrder[pc];
    EXPECT_EQ(t.colourTable[pc + 8], ESC "[1;3" + ansi + "m") << "bright " << pcOrder[pc];
    EXPECT_EQ(t.colourTable[pc + 16], ESC "[7;4" + ansi + "m") << "on " << pcOrder[pc];
  }
  EXPECT_EQ(t.colourTable[2], std::string("\x1B\x5B\x30\x3B\x33\x32\x6D"));
}

TEST(FixedTables, HoldTheControlCodesRulesAndMonthNames) {
  FixedTables t = buildFixedTables();
  EXPECT_EQ(t.resetCode, ESC "[0m");
  EXPECT_EQ(t.blinkCode, ESC "[5m");
  EXPECT_EQ(t.reverseCode, ESC "[7m");
  EXPECT_EQ(t.cursorDownCode, ESC "[1B");
  // The rules are the box lines a PC draws, 80 columns wide.
  const struct {
    const char* what;
    const std::string& rule;
    const char* glyph;
  } rules[] = {{"single", t.singleRule, "\u2500"},
               {"double", t.doubleRule, "\u2550"},
               {"blank", t.blankRule, " "}};
  for (const auto& r : rules) {
    ASSERT_EQ(r.rule.size(), 80u) << r.what;
    for (char c : r.rule) ASSERT_EQ(cp437Glyph(static_cast<unsigned char>(c)), r.glyph) << r.what;
  }
  // The months as the C library abbreviates them in its own locale.
  EXPECT_EQ(t.monthNames[0], "");
  EXPECT_EQ(t.upperMonthNames[0], "");
  for (int month = 1; month <= 12; ++month) {
    std::tm date{};
    date.tm_mon = month - 1;
    char name[16];
    ASSERT_GT(std::strftime(name, sizeof name, "%b", &date), 0u);
    EXPECT_EQ(t.monthNames[month], name) << month;
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(t.upperMonthNames[month], upper) << month;
  }
}

TEST(FixedTables, TheCreditLineIsSeventyEightPrintableCharacters) {
  std::string credit = buildFixedTables().creditLine;
  ASSERT_EQ(credit.size(), 78u) << credit;
  for (char c : credit) {
    EXPECT_TRUE(c >= 0x20 && c < 0x7f)
        << "byte " << static_cast<int>(static_cast<unsigned char>(c));
  }
  EXPECT_EQ(credit,
            "GAZETRON - the board's news, framed and coloured from the operator's news file");
}

TEST(FixedTables, AColourLooksUpRoundedAndNothingOutsideTheTable) {
  FixedTables t = buildFixedTables();
  EXPECT_EQ(colourSequence(t, 14), ESC "[1;33m");
  EXPECT_EQ(colourSequence(t, 2.5), ESC "[0;32m");
  EXPECT_EQ(colourSequence(t, 16.5), ESC "[7;40m");
  EXPECT_EQ(colourSequence(t, -0.4), ESC "[30m");
  EXPECT_EQ(colourSequence(t, 23.4), ESC "[7;47m");
  for (double outside : {23.5, 24.0, -0.6, -1.0, 1e30, std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity(), std::nan("")}) {
    EXPECT_EQ(colourSequence(t, outside), "") << outside;
  }
}

}  // namespace
}  // namespace gazetron
