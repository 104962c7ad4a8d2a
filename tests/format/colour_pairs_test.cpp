// Colour settings whose text shows on a background of its own colour, as a
// caller's terminal follows the bulletin's sequences.
#include "format/colour_pairs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/settings.h"
#include "settings/tables.h"

namespace gazetron {
namespace {

Settings readable() {
  Settings s;
  s.textColour = 7;
  s.dateColour = 11;
  s.boxColour = 9;
  s.headerColour = 14;
  s.pressColour = 10;
  s.enterColour = 12;
  return s;
}

std::vector<std::string> named(const std::vector<UnreadableColour>& found) {
  std::vector<std::string> out;
  for (const UnreadableColour& c : found) {
    out.push_back(std::string(c.keyword) + " " + std::string(pcColourName(c.shown)) + " -> " +
                  std::to_string(c.readable));
  }
  return out;
}

TEST(ColourPairs, NamesEachSettingThatShowsOnItsOwnBackground) {
  const FixedTables tables = buildFixedTables();
  struct Case {
    const char* what;
    Settings settings;
    std::vector<std::string> unreadable;
  };
  Settings none;  // no colour keyword: every colour 0
  Settings noPrompt = none;
  noPrompt.enterPrompt.on = false;
  Settings greyOnGrey = readable();
  greyOnGrey.dateColour = 7;     // light grey, after a reset
  greyOnGrey.headerColour = 23;  // then reverse video on light grey
  Settings redOnRed = readable();
  redOnRed.boxColour = 20;  // reverse on red: the box shows in the text colour on red
  redOnRed.dateColour = 4;  // then red on that red background
  Settings outside = readable();
  outside.textColour = 40;  // no sequence: the text keeps the box's colour
  const Case cases[] = {
      {"the example board's colours", readable(), {}},
      {"every colour 0",
       none,
       {"TEXTCOLOUR black -> 7", "DATECOLOUR black -> 11", "BOXCOLOUR black -> 9",
        "HEADERCOLOUR black -> 14", "PRESSCOLOUR black -> 10", "ENTERCOLOUR black -> 12"}},
      {"no closing prompt: its colours do not count",
       noPrompt,
       {"TEXTCOLOUR black -> 7", "DATECOLOUR black -> 11", "BOXCOLOUR black -> 9",
        "HEADERCOLOUR black -> 14"}},
      {"reverse video on light grey", greyOnGrey, {"HEADERCOLOUR light grey -> 14"}},
      {"red on a reverse red background", redOnRed, {"DATECOLOUR red -> 11"}},
      {"a colour outside the table", outside, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(named(unreadableColours(tables, c.settings)), c.unreadable) << c.what;
  }
}

}  // namespace
}  // namespace gazetron
