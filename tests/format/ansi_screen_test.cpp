#include "format/ansi_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "support/escapes.h"

namespace gazetron {
namespace {

// The rows a screen gives, each as the UTF-8 text of its cells up to its
// last written one, and their looks.
struct Rows : AnsiScreen::RowSink {
  std::vector<std::string> text;
  std::vector<AnsiScreen::Row> rows;
  void takeRow(const AnsiScreen::Row& row) override {
    text.push_back(cp437ToUtf8(std::string(reinterpret_cast<const char*>(row.bytes.data()),
                                           static_cast<size_t>(row.length))));
    rows.push_back(row);
  }
};

Rows play(const std::string& ansi, size_t block = 0) {
  AnsiScreen screen;
  Rows rows;
  if (block == 0) block = ansi.size() + 1;
  for (size_t at = 0; at < ansi.size(); at += block) {
    screen.feed(std::string_view(ansi).substr(at, block), rows);
  }
  screen.finish(rows);
  return rows;
}

std::string joined(const std::vector<std::string>& rows) {
  std::string all;
  for (const std::string& row : rows) all += "[" + row + "]\n";
  return all;
}

std::vector<std::string> rowsWith(size_t count, std::vector<std::pair<size_t, std::string>> set) {
  std::vector<std::string> rows(count);
  for (auto& [n, text] : set) rows[n] = text;
  return rows;
}

std::string spaces(size_t n) { return std::string(n, ' '); }

// The rows each bulletin leaves on a PC terminal, the ones that scrolled
// off the screen included.
TEST(AnsiScreenTest, BytesLeaveTheRowsAPcTerminalShows) {
  const std::string a80(80, 'A');
  const std::string abc = "line1" CRLF "line2" CRLF "line3";
  std::string thirty;
  std::vector<std::string> thirtyRows;
  for (int n = 101; n <= 130; ++n) {
    thirtyRows.push_back(std::to_string(n));
    thirtyRows.back().insert(0, 1, 'L');
    thirty += thirtyRows.back();
    thirty += CRLF;
  }
  std::vector<std::string> homedAfterScroll = thirtyRows;
  homedAfterScroll[6] = "X107";

  static const struct {
    const char* name;
    std::string ansi;
    std::vector<std::string> rows;
  } cases[] = {
      // Writing and wrapping.
      {"CR LF ends a row", "ab" CRLF "cd" CRLF, {"ab", "cd"}},
      {"80 characters and CR LF leave an empty row", a80 + CRLF "B", {a80, "", "B"}},
      {"79 characters and CR LF do not", a80.substr(1) + CRLF "B", {a80.substr(1), "B"}},
      {"the 81st character starts the next row", a80 + "A" CRLF "B", {a80, "A", "B"}},
      {"160 characters", a80 + a80 + CRLF "C", {a80, a80, "", "C"}},
      {"CR alone goes back and overwrites", "abc\rX", {"Xbc"}},
      {"LF alone keeps the column", "ab\ncd", {"ab", "  cd"}},
      {"empty rows at the start stay", CRLF CRLF "X", {"", "", "X"}},
      {"empty rows at the end go", "x" CRLF CRLF CRLF, {"x"}},
      {"written blanks make a row", "x" CRLF "   " CRLF, {"x", "   "}},
      {"nothing at all", "", {}},
      // Tabs.
      {"tab stops every 8 columns",
       "a\tb\tc" CRLF "12345678\tX" CRLF "1234567\tY",
       {"a       b       c", "12345678        X", "1234567 Y"}},
      {"a tab writes nothing", "x" CRLF "\t" CRLF "\tX" CRLF "\t", {"x", "", spaces(8) + "X"}},
      {"a tab stops at column 80",
       std::string(75, 'x') + "\t\tY",
       {std::string(75, 'x') + spaces(4) + "Y"}},
      // Cursor moves.
      {"forward and back", "ab" ESC "[5Ccd" ESC "[3Def" ESC "[Cg", {"ab    efdg"}},
      {"up", abc + ESC "[2AUP", {"line1UP", "line2", "line3"}},
      {"up stops at the top", "a" ESC "[5Ab", {"ab"}},
      {"down keeps the column", "a" ESC "[3Bb", {"a", "", "", " b"}},
      {"a count of 0 is 1", "a" ESC "[0Bb" ESC "[Bc", {"a", " b", "  c"}},
      {"down stops at the screen's last row", "A" ESC "[999999999B" CRLF "X",
       rowsWith(26, {{0, "A"}, {25, "X"}})},
      {"forward stops at column 80", "ab" ESC "[100Cx", {"ab" + spaces(77) + "x"}},
      {"back stops at column 1", "ab" ESC "[200Dy", {"yb"}},
      {"to a place", "abc" ESC "[5;10HX" ESC "[2;3fY", {"abc", "  Y", "", "", spaces(9) + "X"}},
      {"places default to 1",
       "abc" CRLF ESC "[0;0HX" ESC "[HY" ESC "[;3HZ" ESC "[2HW",
       {"YbZ", "W"}},
      {"places stay on the screen", ESC "[99;99HZ", rowsWith(25, {{24, spaces(79) + "Z"}})},
      {"save and restore", "ab" ESC "[sXYZ" CRLF CRLF "line3" ESC "[uQ", {"abQYZ", "", "line3"}},
      {"restore before any save goes top left", "abc" ESC "[uX", {"Xbc"}},
      // Erasing.
      {"2J clears the screen and goes top left", "first" CRLF "second" ESC "[2Jthird", {"third"}},
      {"J erases to the screen's end", abc + ESC "[2;3H" ESC "[Jx", {"line1", "lix"}},
      {"1J erases from its start", abc + ESC "[2;3H" ESC "[1Jx", {"", "  xe2", "line3"}},
      {"K erases to the row's end", abc + ESC "[2;3H" ESC "[Kx", {"line1", "lix", "line3"}},
      {"1K erases from its start", abc + ESC "[2;3H" ESC "[1Kx", {"line1", "  xe2", "line3"}},
      {"2K erases the row", abc + ESC "[2;3H" ESC "[2Kx", {"line1", "  x", "line3"}},
      {"other erase parts do nothing",
       abc + ESC "[2;3H" ESC "[3J" ESC "[5Kx",
       {"line1", "lixe2", "line3"}},
      // Scrolling: rows leave the screen at the top, in order, and places
      // are the screen's.
      {"a long bulletin keeps every row", thirty, thirtyRows},
      {"top left is the screen's after scrolling", thirty + ESC "[HX", homedAfterScroll},
      {"up stops at the screen's top", thirty + ESC "[99AX", homedAfterScroll},
      // The clear-screen bytes.
      {"the clear-screen bytes at the start", "\x02\x0CHello" CRLF, {"Hello"}},
      {"0x02 alone at the start is a glyph", "\x02Hi", {"\u263BHi"}},
      {"only 0x02", "\x02", {"\u263B"}},
      {"the clear-screen bytes later are glyphs", "A\x02\x0C", {"A\u263B\u2640"}},
      // Other bytes and sequences.
      {"control bytes show as glyphs",
       std::string("\x01\x07\x08\x0B\x0C\x1A", 6) + std::string(1, '\0') + "\x7F\xFF",
       {"\u263A\u2022\u25D8\u2642\u2640\u2192 \u2302\u00A0"}},
      {"box pieces and accents", "\xC9\xCD\xBB \x82", {"\u2554\u2550\u2557 \u00E9"}},
      {"other sequences are skipped",
       "A" ESC "[?25lB" ESC "(BC" ESC "7D" ESC "[6nE" ESC "[1 qF",
       {"ABCDEF"}},
      {"a private form moves nothing", "AB" ESC "[?1CC" ESC "[>2DD", {"ABCD"}},
      {"a control byte breaks a sequence off and counts", "A" ESC "[1;3" CRLF "B", {"A", "B"}},
      {"a byte above ASCII breaks it off and shows", ESC "[1\xC9" ESC "\xBB", {"\u2554\u2557"}},
      {"ESC ESC", "A" ESC ESC "[1;33mB", {"AB"}},
      {"ESC at the end", "A" ESC, {"A"}},
      {"an open sequence at the end", "A" ESC "[1;3", {"A"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(joined(play(c.ansi).text), joined(c.rows)) << c.name;
    for (size_t block : {1, 2, 5}) {
      EXPECT_EQ(joined(play(c.ansi, block).text), joined(c.rows))
          << c.name << ", blocks of " << block;
    }
  }
}

using Look = AnsiScreen::Look;
constexpr Look look(int foreground, int background, bool blink = false) {
  return AnsiScreen::lookOf(foreground, background, blink);
}

// The look each cell takes from the graphic rendition of its moment.
TEST(AnsiScreenTest, CellsTakeTheLookOfTheirMoment) {
  Rows rows = play(ESC "[1;33mA" ESC "[0mB" ESC "[7;44m" ESC "[1;33mC" ESC "[0;5;41mD" CRLF ESC
                       "[0;44m" ESC "[2K" CRLF ESC "[42mxy" ESC "[0m" ESC "[1D" ESC "[K");
  ASSERT_EQ(rows.rows.size(), 3u);
  const AnsiScreen::Row& first = rows.rows[0];
  EXPECT_EQ(first.looks[0], look(11, 0));
  EXPECT_EQ(first.looks[1], AnsiScreen::kPlain);
  EXPECT_EQ(first.looks[2], look(12, 3));  // bold brightens the front
  EXPECT_EQ(first.looks[3], look(7, 1, true));
  // Erased cells are blanks on the background of the moment, and count as
  // written unless it is black.
  const AnsiScreen::Row& erased = rows.rows[1];
  EXPECT_EQ(erased.length, 80);
  EXPECT_EQ(erased.looks[79], look(7, 4));
  EXPECT_EQ(erased.bytes[79], ' ');
  const AnsiScreen::Row& partly = rows.rows[2];
  EXPECT_EQ(partly.length, 1);
  EXPECT_EQ(partly.looks[0], look(7, 2));
  EXPECT_EQ(partly.looks[1], AnsiScreen::kPlain);
  EXPECT_EQ(partly.bytes[1], ' ');
}

}  // namespace
}  // namespace gazetron
