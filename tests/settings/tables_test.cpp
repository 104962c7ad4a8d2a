// The fixed tables every run builds: colour and control sequences, rules,
// month names and the credit line.
#include "settings/tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "support/escapes.h"

namespace gazetron {
namespace {

TEST(FixedTables, HoldTheSequencesRulesAndNames) {
  FixedTables t = buildFixedTables();
  const char* colours[24] = {ESC "[30m",   ESC "[34m",   ESC "[0;32m", ESC "[36m",   ESC "[31m",
                             ESC "[35m",   ESC "[33m",   ESC "[0m",    ESC "[1;30m", ESC "[1;34m",
                             ESC "[1;32m", ESC "[1;36m", ESC "[1;31m", ESC "[1;35m", ESC "[1;33m",
                             ESC "[1;37m", ESC "[7;40m", ESC "[7;44m", ESC "[7;42m", ESC "[7;46m",
                             ESC "[7;41m", ESC "[7;45m", ESC "[7;43m", ESC "[7;47m"};
  for (int n = 0; n < 24; ++n) EXPECT_EQ(t.colourTable[n], colours[n]) << n;
  EXPECT_EQ(t.resetCode, ESC "[0m");
  EXPECT_EQ(t.blinkCode, ESC "[5m");
  EXPECT_EQ(t.reverseCode, ESC "[7m");
  EXPECT_EQ(t.cursorDownCode, ESC "[1B");
  EXPECT_EQ(t.singleRule, std::string(80, '\xc4'));
  EXPECT_EQ(t.doubleRule, std::string(80, '\xcd'));
  EXPECT_EQ(t.blankRule, std::string(80, ' '));
  const char* months[13] = {"",    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int n = 0; n < 13; ++n) EXPECT_EQ(t.monthNames[n], months[n]) << n;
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
