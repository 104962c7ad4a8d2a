// What the configuration reader tells the operator about each line, and
// that it changes nothing of what the lines give.
#include "settings/config_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace gazetron {
namespace {

std::vector<std::string> warningsOf(const std::vector<std::string>& lines,
                                    Settings* read = nullptr) {
  Settings settings;
  ConfigReader reader(settings);
  for (const auto& line : lines) reader.take(line);
  reader.end();
  std::vector<std::string> texts;
  for (const ConfigWarning& w : reader.warnings()) {
    texts.push_back(std::to_string(w.lineNumber) + ": " + w.text);
  }
  if (read != nullptr) *read = settings;
  return texts;
}

TEST(ConfigReader, EachMistakeGivesOneWarningWithItsLineNumber) {
  const struct {
    std::vector<std::string> lines;
    std::vector<std::string> warnings;
  } cases[] = {
      {{"textcolor 7"}, {"1: TEXTCOLOR: did you mean TEXTCOLOUR?"}},
      {{"; remark", "boxtpye 4"}, {"2: BOXTPYE: did you mean BOXTYPE?"}},
      {{"dividr ---"}, {"1: DIVIDR: did you mean DIVIDER?"}},
      {{"NOTE ; X"}, {"1: \"NOTE ; X\" names no keyword; the line is skipped"}},
      {{"COLOUR 9"}, {"1: \"COLOUR 9\" names no keyword; the line is skipped"}},
      {{"DELFILE NO"}, {"1: DELFILE NO reads as N, which is off; write DELFILE N"}},
      {{"PREVIEW YES"}, {"1: PREVIEW YES reads as Y, which is on; write PREVIEW Y"}},
      {{"NEWESTONTOP ON"}, {"1: NEWESTONTOP ON reads as Y, which is on; write NEWESTONTOP Y"}},
      {{"DELFILE FALSE"}, {"1: DELFILE FALSE reads as N, which is off; write DELFILE N"}},
      {{"PREVIEW YEAH"}, {"1: PREVIEW YEAH reads as H, which is off; write PREVIEW Y"}},
      {{"NEWESTONTOP UP"},
       {"1: NEWESTONTOP UP reads as P, which is on; write NEWESTONTOP Y or NEWESTONTOP N"}},
      {{"boxcolour cyan"}, {"1: BOXCOLOUR: \"CYAN\" is not a number; it reads as 0"}},
      {{"TEXTCOLOUR 14 BRIGHT"}, {"1: TEXTCOLOUR: \"14 BRIGHT\" is not a number; it reads as 14"}},
      {{"DELENTRY=100"}, {"1: DELENTRY: \"DELENTRY=100\" is not a number; it reads as 0"}},
      {{"TEXTCOLOUR 24"}, {"1: TEXTCOLOUR 24 is outside 0 to 23: it sets no colour"}},
      {{"HEADERCOLOUR -1"}, {"1: HEADERCOLOUR -1 is outside 0 to 23: it sets no colour"}},
      {{"BOXTYPE 7"},
       {"1: BOXTYPE 7 is no box type: the entries get no box; use 1 to 6, U or T, with C to "
        "centre"}},
      {{"TEXTCOLOUR 3", "DIVIDER ---", "textcolour 5"},
       {"3: TEXTCOLOUR again (first on line 1): this line counts"}},
      {{"SAUCE Y"},
       {"1: SAUCE is no keyword: did you mean SAUCERECORD, SAUCEAUTHOR or SAUCEGROUP?"}},
      {{"feed y"}, {"1: FEED is no keyword: did you mean FEEDBULLETIN or FEEDURL?"}},
      {{"SAUCEGROUP The Sysops of the Example Board"},
       {"1: SAUCEGROUP \"The Sysops of the Example Board\" is longer than the 20 characters the "
        "SAUCE record holds: it reads as \"The Sysops of the Ex\""}},
      {{"PATH A", "PATH B", "PATH C"},
       {"2: PATH again (first on line 1): this line counts",
        "3: PATH again (first on line 2): this line counts"}},
      {{"EXPIREDAYS -3"},
       {"1: EXPIREDAYS -3 is below 0, so it counts no days and no entry expires by it; write "
        "the days an entry stays, EXPIREDAYS 30"}},
      {{"EXPIREDAYS 2.5"},
       {"1: EXPIREDAYS 2.5 counts whole days: it reads as 2; write EXPIREDAYS 2"}},
      {{"EXPIREDAYS .5"},
       {"1: EXPIREDAYS 0.5 counts whole days: it reads as 0, so no entry expires by it; write "
        "EXPIREDAYS 1"}},
      {{"DELENTRY 100", "; remark", "EXPIREDAYS 30"},
       {"3: EXPIREDAYS 30 counts the days an entry stays, so DELENTRY 100 (line 1) is not used; "
        "leave one of them out"}},
      // Numbers as the operator wrote them, not 5e+05.
      {{"DELENTRY 500000", "EXPIREDAYS 30"},
       {"2: EXPIREDAYS 30 counts the days an entry stays, so DELENTRY 500000 (line 1) is not "
        "used; leave one of them out"}},
      {{"archive"},
       {"1: ARCHIVE names no file, so expired entries stay in the news file (they still leave "
        "the bulletin); write the archive's name, ARCHIVE OLDNEWS.TXT, or leave the line out"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(warningsOf(c.lines), c.warnings) << c.lines.back();
  }
}

// Lines an operator writes on purpose say nothing.
TEST(ConfigReader, GoodLinesGiveNoWarning) {
  const std::vector<std::vector<std::string>> files = {
      {"; a remark", "", "   ", "DELFILE Y", "DELLINEY", "PREVIEW", "TEXTCOLOUR 14",
       "DATECOLOUR 2.5", "DELENTRY .5", "DATEFORMAT -1", "BOXTYPE 5C", "DIVIDER",
       "REGTEXT {00140}x", "PATHNAME C:\\X", "EDITOR EDIT /N", "ENTERCOLOUR 23", "PRESSCOLOUR 0",
       "  clrscreen   y  "},
      {"BOXTYPE UC"},
      {"FEEDBULLETIN Y", "FEEDURL https://bbs.example.org/News.htm", "SAUCERECORD Y",
       "sauceauthor Twenty characters..", "SAUCEGROUP"},
      {"BOXTYPE T"},
      {"BOXTYPE 1"},
      // EXPIREDAYS 0 is off, as DELENTRY 0 is: DELENTRY alone counts.
      {"DELENTRY 100", "EXPIREDAYS 0"},
      {"EXPIREDAYS 30", "ARCHIVE OLDNEWS.TXT", "DELENTRY 0"},
  };
  for (const auto& lines : files) EXPECT_EQ(warningsOf(lines), std::vector<std::string>{});
}

TEST(ConfigReader, TheSettingsAreWhatTheLinesGive) {
  const std::vector<std::string> lines = {"textcolor 7",   "DELFILE NO", "boxcolour cyan",
                                          "TEXTCOLOUR 24", "BOXTYPE 7",  "PATH A",
                                          "PATH B",        "PREVIEW YES"};
  Settings read;
  warningsOf(lines, &read);
  Settings expected;
  for (const auto& line : lines) applyLine(expected, prepareLine(line));
  EXPECT_EQ(read.textColour, expected.textColour);
  EXPECT_EQ(read.delFile.on, expected.delFile.on);
  EXPECT_EQ(read.boxColour, expected.boxColour);
  EXPECT_EQ(read.boxType, expected.boxType);
  EXPECT_EQ(read.path, "B");
  // Words of a flag's sense read as their letter, warning or not.
  EXPECT_TRUE(read.preview.on);
  EXPECT_FALSE(read.delFile.on);
}

TEST(ConfigReader, KnowsTheLineThatCounts) {
  Settings settings;
  ConfigReader reader(settings);
  for (const char* line : {"; remark", "REGTEXT A", "PATH X", "REGTEXT B"}) reader.take(line);
  EXPECT_EQ(reader.lineOf("REGTEXT"), 4);
  EXPECT_EQ(reader.lineOf("PATH"), 3);
  EXPECT_EQ(reader.lineOf("DIVIDER"), 0);
}

// An edit is a letter added, left out or changed, or two neighbours
// swapped; the counts below are the least number of them.
TEST(NearestKeyword, OnlyWordsAtMostTwoEditsAway) {
  const struct {
    const char* word;
    const char* nearest;  // "" for none
  } cases[] = {
      // one edit
      {"TEXTCOLOR", "TEXTCOLOUR"},
      {"DATECOLOR", "DATECOLOUR"},
      {"FILNAME", "FILENAME"},
      {"BOXTPYE", "BOXTYPE"},
      {"PREVEIW", "PREVIEW"},
      // two edits
      {"TEXTCOLR", "TEXTCOLOUR"},  // two letters left out
      {"DIVDR", "DIVIDER"},        // two letters left out
      {"HEADCOLOUR", "HEADERCOLOUR"},
      {"PREVEIWS", "PREVIEW"},  // a swap and a letter added
      {"DELENTYRS", "DELENTRY"},
      {"BOXTIPES", "BOXTYPE"},  // a letter changed and one added
      // three edits or more
      {"TXTCOLR", ""},
      {"DVDR", ""},
      {"HEADCOLR", ""},
      {"COLOUR", ""},
      {"X", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nearestKeyword(c.word), std::string_view(c.nearest)) << c.word;
  }
}

}  // namespace
}  // namespace gazetron
