#include "format/entry_box.h"

#include <gtest/gtest.h>

#include <string>

#include "settings/settings.h"
#include "settings/tables.h"
#include "support/escapes.h"
#include "support/visible.h"

namespace gazetron {
namespace {

using testing::visible;

// Colours of the boxes below: BOXCOLOUR 1, DATECOLOUR 14, HEADERCOLOUR 15.
#define BOX ESC "[34m"
#define DATE ESC "[1;33m"
#define HEAD ESC "[1;37m"

const FixedTables& tables() {
  static const FixedTables built = buildFixedTables();
  return built;
}

std::string rep(char c, long long n) { return std::string(static_cast<size_t>(n), c); }
const char kSingle = '\xC4';
const char kDouble = '\xCD';

// An 11-character date and a 9-character headline: W = 24, L = 20.
const std::string kDate = "15-Mar-1996";
const std::string kPlain9 = "Big news!";
const std::string kAnsi9 = "Big " ESC "[1;31mnews!";
const std::string kPlain10 = "Big news!!";
const std::string kAnsi10 = "Big " ESC "[1;31mnews!!";

Settings boxSettings(const std::string& boxType, bool numbered = false) {
  Settings s;
  s.boxType = boxType;
  s.boxColour = 1;
  s.dateColour = 14;
  s.headerColour = 15;
  s.entryNumber = decodeFlag(numbered ? "Y" : "", FlagSense::OnlyWithY);
  return s;
}

// The box of one entry; `number` shows when the settings number the boxes.
BoxRows draw(const Settings& s, long long number, const std::string& plain = kPlain9,
             const std::string& ansi = kAnsi9, const std::string& date = kDate) {
  long long width = static_cast<long long>(date.size() + plain.size()) + 4;
  return entryBoxRows(tables(), boxStyle(tables(), s), date, ansi, plain, width, number);
}

void expectRows(const BoxRows& rows, const std::array<std::string, 3>& ansi,
                const std::array<std::string, 3>& plain, const std::string& name) {
  for (size_t r = 0; r < 3; ++r) {
    EXPECT_EQ(visible(rows.ansi[r]), visible(ansi[r])) << name << ", ANSI row " << r + 1;
    EXPECT_EQ(visible(rows.plain[r]), visible(plain[r])) << name << ", plain row " << r + 1;
  }
}

// The inner 24 characters of the W = 24 middle row, plain and ANSI.
const std::string kInner = " " + kDate + "  " + kPlain9 + " ";
const std::string kInnerAnsi = " " DATE + kDate + HEAD "  " + kAnsi9 + " " BOX;

TEST(EntryBoxTest, Type1UncentredWithAndWithoutNumber) {
  BoxRows rows = draw(boxSettings("1"), 1);
  expectRows(rows,
             {BOX "  \xD6" + rep(kSingle, 24) + "\xB7", "  \xBA" + kInnerAnsi + "\xBA",
              "  " BOX "\xD3" + rep(kSingle, 24) + "\xBD"},
             {"  \xD6" + rep(kSingle, 24) + "\xB7", "  \xBA" + kInner + "\xBA",
              "  \xD3" + rep(kSingle, 24) + "\xBD"},
             "type 1");

  rows = draw(boxSettings("1", true), 1);
  EXPECT_EQ(visible(rows.plain[1]), visible("  \xBA" + kInner + "\xBA" + rep(' ', 36) + "(001)"));
  EXPECT_EQ(visible(rows.ansi[1]),
            visible("  \xBA" + kInnerAnsi + "\xBA" + rep(' ', 36) + "(001)"));
  EXPECT_EQ(rows.plain[1].find('(') + 1, 65u);
}

// The edges, sides and endings of the built-in styles, uncentred.
TEST(EntryBoxTest, UncentredPiecesOfEveryStyle) {
  static const struct {
    const char* type;
    const char* corners;  // top left, top right, bottom left, bottom right
    char edge;
    const char* sides;  // left, right
    bool rule;
  } cases[] = {
      {"1", "\xD6\xB7\xD3\xBD", kSingle, "\xBA\xBA", false},
      {"2", "\xD6\xB7\xD3\xBD", kSingle, "\xBA\xC7", true},
      {"3", "\xD5\xB8\xD4\xBE", kDouble, "\xB3\xB3", false},
      {"4", "\xD5\xB8\xD4\xBE", kDouble, "\xB3\xC3", true},
      {"5", "\xC9\xBB\xC8\xBC", kDouble, "\xBA\xBA", false},
      {"6", "\xC9\xBB\xC8\xBC", kDouble, "\xBA\xC7", true},
  };
  for (const auto& c : cases) {
    auto piece = [&c](const char* from, int i) { return std::string(1, from[i]); };
    std::string top = piece(c.corners, 0) + rep(c.edge, 24) + piece(c.corners, 1);
    std::string bottom = piece(c.corners, 2) + rep(c.edge, 24) + piece(c.corners, 3);
    std::string middle = piece(c.sides, 0) + kInner + piece(c.sides, 1);
    std::string middleAnsi = piece(c.sides, 0) + kInnerAnsi + piece(c.sides, 1);
    for (bool numbered : {false, true}) {
      // The rule is always single, whatever the edges; it ends at column 77.
      std::string ending = !c.rule    ? (numbered ? rep(' ', 36) + "(001)" : "")
                           : numbered ? rep(kSingle, 36) + "(001)" + rep(kSingle, 8)
                                      : rep(kSingle, 49);
      BoxRows rows = draw(boxSettings(c.type, numbered), 1);
      std::string name = std::string("type ") + c.type + (numbered ? " numbered" : "");
      expectRows(rows, {BOX "  " + top, "  " + middleAnsi + ending, "  " BOX + bottom},
                 {"  " + top, "  " + middle + ending, "  " + bottom}, name);
      if (c.rule) {
        EXPECT_EQ(rows.plain[1].size(), 77u) << name;
      }
    }
  }
}

TEST(EntryBoxTest, BoxTypeValues) {
  BoxRows plainFive = draw(boxSettings("5"), 1);
  BoxRows spacedFive = draw(boxSettings(" 5"), 1);
  EXPECT_EQ(spacedFive.plain, plainFive.plain);
  EXPECT_EQ(spacedFive.ansi, plainFive.ansi);
  EXPECT_EQ(plainFive.plain[0], "  \xC9" + rep(kDouble, 24) + "\xBB");

  BoxRows centredFive = draw(boxSettings("5C"), 1);
  EXPECT_EQ(centredFive.plain[0], rep(' ', 27) + "\xC9" + rep(kDouble, 24) + "\xBB");

  // "C" alone: centred, and a box type that sets no pieces.
  BoxRows bare = draw(boxSettings("C"), 1);
  expectRows(bare,
             {BOX + rep(' ', 27), rep(' ', 27) + kInnerAnsi + rep(' ', 28), rep(' ', 27) + BOX},
             {rep(' ', 27), rep(' ', 27) + kInner + rep(' ', 28), rep(' ', 27)}, "C");
  EXPECT_EQ(bare.plain[1].size(), 79u);
}

TEST(EntryBoxTest, CentredType5EvenAndOddLengths) {
  // L = 20: the plain row is 80 before the cut and loses one character.
  BoxRows even = draw(boxSettings("5C"), 1);
  expectRows(even,
             {BOX + rep(' ', 27) + "\xC9" + rep(kDouble, 24) + "\xBB",
              rep(' ', 27) + "\xBA" + kInnerAnsi + "\xBA" + rep(' ', 26),
              rep(' ', 27) + BOX "\xC8" + rep(kDouble, 24) + "\xBC"},
             {rep(' ', 27) + "\xC9" + rep(kDouble, 24) + "\xBB",
              rep(' ', 27) + "\xBA" + kInner + "\xBA" + rep(' ', 26),
              rep(' ', 27) + "\xC8" + rep(kDouble, 24) + "\xBC"},
             "L = 20");

  // L = 21: 81 before the cut; both rows lose two characters, so the ANSI
  // row too shows 79 and never fills column 80.
  BoxRows odd = draw(boxSettings("5C"), 1, kPlain10, kAnsi10);
  std::string inner = " " + kDate + "  " + kPlain10 + " ";
  std::string innerAnsi = " " DATE + kDate + HEAD "  " + kAnsi10 + " " BOX;
  EXPECT_EQ(visible(odd.plain[1]), visible(rep(' ', 27) + "\xBA" + inner + "\xBA" + rep(' ', 25)));
  EXPECT_EQ(visible(odd.ansi[1]),
            visible(rep(' ', 27) + "\xBA" + innerAnsi + "\xBA" + rep(' ', 25)));
  EXPECT_EQ(odd.plain[0], rep(' ', 27) + "\xC9" + rep(kDouble, 25) + "\xBB");
}

TEST(EntryBoxTest, CentredType6HasRulesOnBothSides) {
  BoxRows rows = draw(boxSettings("6C"), 1);
  std::string plain = rep(kSingle, 27) + "\xB6" + kInner + "\xC7" + rep(kSingle, 26);
  EXPECT_EQ(visible(rows.plain[1]), visible(plain));
  EXPECT_EQ(visible(rows.ansi[1]),
            visible(rep(kSingle, 27) + "\xB6" + kInnerAnsi + "\xC7" + rep(kSingle, 26)));
  EXPECT_EQ(rows.plain[0], rep(' ', 27) + "\xC9" + rep(kDouble, 24) + "\xBB");

  // The tag goes in place: at column 65 of the plain row, and as the
  // eleventh character from the end of the ANSI row.
  rows = draw(boxSettings("6C", true), 1);
  std::string numbered = plain;
  numbered.replace(64, 5, "(001)");
  EXPECT_EQ(visible(rows.plain[1]), visible(numbered));
  EXPECT_EQ(visible(rows.ansi[1]), visible(rep(kSingle, 27) + "\xB6" + kInnerAnsi + "\xC7" +
                                           rep(kSingle, 15) + "(001)" + rep(kSingle, 6)));
}

TEST(EntryBoxTest, CentredNumberTagInTheAnsiRow) {
  BoxRows rows = draw(boxSettings("5C", true), 42, kPlain10, kAnsi10);
  const std::string& a = rows.ansi[1];
  ASSERT_GE(a.size(), 11u);
  EXPECT_EQ(a.substr(a.size() - 11), "(042)" + rep(' ', 6));
  EXPECT_EQ(rows.plain[1].substr(64, 5), "(042)");
  EXPECT_EQ(rows.plain[1].size(), 79u);
}

// The characters of an ANSI row, its sequences ESC [ ... m left out.
std::string shown(const std::string& ansi) {
  std::string text;
  for (size_t at = 0; at < ansi.size(); ++at) {
    if (ansi.compare(at, 2, ESC "[") == 0) {
      size_t end = ansi.find('m', at);
      if (end != std::string::npos) {
        at = end;
        continue;
      }
    }
    text.push_back(ansi[at]);
  }
  return text;
}

// Headlines so long that the cut reaches past the filling: the ANSI row
// loses the same characters as the plain one, and a sequence among them
// stays whole, so the colours after it are the same.
TEST(EntryBoxTest, CentredCutKeepsTheSequencesItPasses) {
  for (int length : {20, 21, 58, 60, 61, 62, 63, 64, 65, 66, 70}) {  // L = 11 + length
    const std::string plain = rep('h', length - 2) + "yz";
    const std::string ansi = rep('h', length - 2) + ESC "[1;31myz";
    SCOPED_TRACE("L = " + std::to_string(11 + length));
    const std::string bare = draw(boxSettings("6C"), 7, plain, ansi).plain[1];
    ASSERT_EQ(bare.size(), 79u);
    for (bool numbered : {false, true}) {
      BoxRows rows = draw(boxSettings("6C", numbered), 7, plain, ansi);
      std::string plainRow = bare;
      std::string ansiRow = bare;
      if (numbered) {
        plainRow.replace(64, 5, "(007)");
        ansiRow.replace(68, 5, "(007)");
      }
      EXPECT_EQ(visible(rows.plain[1]), visible(plainRow)) << numbered;
      EXPECT_EQ(visible(shown(rows.ansi[1])), visible(ansiRow)) << numbered;
      for (const char* sequence : {DATE, HEAD, ESC "[1;31m", BOX}) {
        EXPECT_NE(rows.ansi[1].find(sequence), std::string::npos) << numbered << visible(sequence);
      }
    }
  }
  // L = 87: no indent; the ANSI row loses its right side, the blank before
  // it and the headline's last twelve characters, keeping the headline's
  // sequence and the box colour.
  const std::string plain = rep('h', 74) + "yz";
  BoxRows rows = draw(boxSettings("5C"), 1, plain, rep('h', 74) + ESC "[1;31myz");
  EXPECT_TRUE(rows.ansi[1].ends_with("  " + rep('h', 64) + ESC "[1;31m" BOX))
      << visible(rows.ansi[1]);
  EXPECT_EQ(visible(rows.plain[1]), visible("\xBA" + (" " + kDate + "  " + plain).substr(0, 78)));
}

TEST(EntryBoxTest, NumberText) {
  EXPECT_EQ(entryNumberText(0), "000");
  EXPECT_EQ(entryNumberText(1), "001");
  EXPECT_EQ(entryNumberText(42), "042");
  EXPECT_EQ(entryNumberText(120), "120");
  EXPECT_EQ(entryNumberText(1234), "1234");
}

Settings customSettings(const std::string& boxType, const std::string& leftSide,
                        const std::string& rightSide) {
  Settings s = boxSettings(boxType);
  s.customBox = {"\xDA", rep('\xC4', 80), "\xBF", "\xC0", "\xD9", leftSide, rightSide};
  return s;
}

TEST(EntryBoxTest, UserDefinedBoxes) {
  // "U" with join pieces at its sides: rules both sides when centred ...
  BoxRows centred = draw(customSettings("UC", "\xB6", "\xC7"), 1);
  EXPECT_EQ(visible(centred.plain[1]),
            visible(rep(kSingle, 27) + "\xB6" + kInner + "\xC7" + rep(kSingle, 26)));
  EXPECT_EQ(centred.plain[0], rep(' ', 27) + "\xDA" + rep('\xC4', 24) + "\xBF");
  EXPECT_EQ(centred.plain[2], rep(' ', 27) + "\xC0" + rep('\xC4', 24) + "\xD9");
  // ... and none uncentred: "U" is a closed style.
  BoxRows uncentred = draw(customSettings("U", "\xB6", "\xC7"), 1);
  EXPECT_EQ(visible(uncentred.plain[1]), visible("  \xB6" + kInner + "\xC7"));

  // "T" uncentred draws its rule whatever its right side is.
  BoxRows t = draw(customSettings("T", "\xB3", "\xB3"), 1);
  EXPECT_EQ(visible(t.plain[1]), visible("  \xB3" + kInner + "\xB3" + rep(kSingle, 49)));
  // "T" centred starts its middle row with its left side, as uncentred.
  BoxRows tc = draw(customSettings("TC", "\xBA", "\xB3"), 1);
  EXPECT_EQ(visible(tc.plain[1]), visible(rep(' ', 27) + "\xBA" + kInner + "\xB3" + rep(' ', 26)));
  BoxRows tcJoin = draw(customSettings("TC", "\xB6", "\xC7"), 1);
  EXPECT_EQ(visible(tcJoin.plain[1]),
            visible(rep(kSingle, 27) + "\xB6" + kInner + "\xC7" + rep(kSingle, 26)));
}

// Any other box type has no pieces; uncentred it ends like a closed style.
TEST(EntryBoxTest, UnknownBoxTypes) {
  for (const char* type : {"X", "", "7", "U5"}) {
    BoxRows rows = draw(boxSettings(type), 1);
    expectRows(rows, {BOX "  ", "  " + kInnerAnsi, "  " BOX}, {"  ", "  " + kInner, "  "},
               std::string("\"") + type + "\"");
    rows = draw(boxSettings(type, true), 1);
    EXPECT_EQ(visible(rows.plain[1]), visible("  " + kInner + rep(' ', 36) + "(001)"));
  }
}

// Headlines too long for the layout: the counts go to 0, the box runs on.
TEST(EntryBoxTest, LongHeadlinesTakeNegativeCountsAsZero) {
  const std::string longPlain = rep('h', 70);
  BoxRows ruled = draw(boxSettings("2", true), 1, longPlain, longPlain);  // W = 85
  std::string inner = " " + kDate + "  " + longPlain + " ";
  EXPECT_EQ(visible(ruled.plain[1]), visible("  \xBA" + inner + "\xC7(001)" + rep(kSingle, 8)));
  EXPECT_EQ(ruled.plain[0], "  \xD6" + rep(kSingle, 80) + "\xB7");  // the edge stops at 80

  ruled = draw(boxSettings("2"), 1, longPlain, longPlain);
  EXPECT_EQ(visible(ruled.plain[1]), visible("  \xBA" + inner + "\xC7"));

  BoxRows closed = draw(boxSettings("1", true), 2, longPlain, longPlain);
  EXPECT_EQ(visible(closed.plain[1]), visible("  \xBA" + inner + "\xBA(002)"));

  // Centred with L = 81: no indent and no rule, and the row is cut to 79.
  BoxRows centred = draw(boxSettings("6C", true), 3, longPlain, longPlain);
  std::string expected = ("\xB6" + inner + "\xC7").substr(0, 79);
  expected.replace(64, 5, "(003)");
  EXPECT_EQ(visible(centred.plain[1]), visible(expected));
  EXPECT_EQ(centred.plain[0], "\xC9" + rep(kDouble, 80) + "\xBB");
  EXPECT_EQ(centred.ansi[2], BOX "\xC8" + rep(kDouble, 80) + "\xBC");
}

}  // namespace
}  // namespace gazetron
