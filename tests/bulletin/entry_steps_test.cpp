// The entry steps that need the run: the lines an expired entry drops from
// the news file, and the entry counter as the boxes step it.
#include "bulletin/entry_steps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bulletin/bulletin.h"
#include "bulletin/walk.h"
#include "format/entry_box.h"
#include "support/fake_platform.h"
#include "support/settings_for_tests.h"

namespace gazetron::testing {
namespace {

constexpr CalendarDate kToday{1996, 3, 15};

// A bulletin on the fake platform whose outputs are not open: the steps
// write nothing anywhere else.
class EntryStepsTest : public ::testing::Test {
 protected:
  EntryStepsTest() {
    settings = settingsFrom({"DATEFORMAT 1", "YOURFORMAT 1", "DELENTRY 100", "DIVIDER ---"});
  }

  void load(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& line : lines) bytes += line + "\r\n";
    fake.files.write("NEWS.TXT", bytes);
    ASSERT_TRUE(bulletin.news.open(fake.files, "NEWS.TXT", {settings.divider}));
  }

  // The line numbers the rewrite would leave out for the entry.
  std::vector<long long> droppedLines() const {
    std::vector<long long> dropped;
    for (long long n = 1; n <= bulletin.news.count(); ++n) {
      if (bulletin.news.isDropped(n)) dropped.push_back(n);
    }
    return dropped;
  }

  FakePlatform fake;
  Settings settings;
  const FixedTables tables = buildFixedTables();
  const std::string errorFilePath;
  Bulletin bulletin{fake.platform(), settings, tables, errorFilePath};
};

using Lines = std::vector<long long>;
constexpr WalkOrder kOldestFirst = WalkOrder::OldestFirst;
constexpr WalkOrder kNewestFirst = WalkOrder::NewestFirst;

TEST_F(EntryStepsTest, OldestFirstDropsUpToAndIncludingTheNextDivider) {
  load({"01-01-96", "Old head", "old body", "--- end", "15-03-96", "New head", "---"});
  EntryDateResult result = entryDate(bulletin, kOldestFirst, expiryRule(settings, kToday), 1, 0);
  EXPECT_TRUE(result.expired);
  EXPECT_EQ(droppedLines(), (Lines{1, 2, 3, 4}));
  EXPECT_EQ(result.resumeAt, 5);
}

TEST_F(EntryStepsTest, OldestFirstWithoutDividerDropsToTheLastLine) {
  load({"15-03-96", "Head", "body", "---", "01-01-96", "Old head", "old body"});
  EntryDateResult result = entryDate(bulletin, kOldestFirst, expiryRule(settings, kToday), 5, 0);
  EXPECT_TRUE(result.expired);
  EXPECT_EQ(droppedLines(), (Lines{5, 6, 7}));
  EXPECT_EQ(bulletin.news.count(), 7);
  EXPECT_GT(result.resumeAt, 7);  // past the last line: the walk ends
}

// With an empty DIVIDER an empty line is a divider, and ends the entry.
TEST_F(EntryStepsTest, OldestFirstWithAnEmptyDividerStopsAtAnEmptyLine) {
  settings.divider = "";
  load({"01-01-96", "Old head", "old body", "", "15-03-96", "New head", ""});
  EntryDateResult result = entryDate(bulletin, kOldestFirst, expiryRule(settings, kToday), 1, 0);
  EXPECT_EQ(droppedLines(), (Lines{1, 2, 3, 4}));
  EXPECT_EQ(bulletin.news.line(5), "15-03-96");
  EXPECT_EQ(result.resumeAt, 5);
}

TEST_F(EntryStepsTest, NewestFirstDropsTheEntryAndTheLineAfterIt) {
  static const struct {
    const char* name;
    std::vector<std::string> lines;
    long long header;
    long long last;
    Lines empty;
  } cases[] = {
      {"middle entry: its closing divider goes, the one above stays",
       {"15-03-96", "Top head", "top body", "---", "01-01-96", "Mid head", "mid body", "---",
        "15-03-96", "New head", "---"},
       5,
       7,
       {5, 6, 7, 8}},
      {"newest entry: the trimmed closing divider goes",
       {"15-03-96", "Top head", "---", "01-01-96", "New head", "new body", "---", ""},
       4,
       6,
       {4, 5, 6, 7}},
      {"newest entry, last line of the file",
       {"15-03-96", "Top head", "---", "01-01-96", "New head"},
       4,
       5,
       {4, 5}},
  };
  for (const auto& c : cases) {
    load(c.lines);
    EntryDateResult result =
        entryDate(bulletin, kNewestFirst, expiryRule(settings, kToday), c.header, c.last);
    EXPECT_TRUE(result.expired) << c.name;
    EXPECT_EQ(droppedLines(), c.empty) << c.name;
    EXPECT_EQ(bulletin.news.count(), static_cast<long long>(c.lines.size())) << c.name;
  }
}

TEST_F(EntryStepsTest, DelEntryZeroNeverDropsALine) {
  settings.delEntry = 0;
  settings.dateFormat = 2;
  load({"01-01-80", "Old head", "---"});
  for (WalkOrder order : {kOldestFirst, kNewestFirst}) {
    EntryDateResult result = entryDate(bulletin, order, expiryRule(settings, kToday), 1, 2);
    EXPECT_FALSE(result.expired);
    EXPECT_EQ(result.text, "01-Jan-1980");
    EXPECT_EQ(droppedLines(), Lines{});
  }
}

// The counter steps once a numbered box, up or down, and never when the
// boxes are not numbered, whatever the box type.
TEST_F(EntryStepsTest, TheEntryCounterStepsOnlyForNumberedBoxes) {
  const struct {
    const char* entryNumber;
    const char* revEntryNumber;
    long long after;  // two boxes from 5
    const char* secondTag;
  } cases[] = {
      {"Y", "N", 7, "(007)"},
      {"Y", "Y", 3, "(003)"},
      {"N", "Y", 5, nullptr},
      {"YES", "", 5, nullptr},
  };
  for (const auto& c : cases) {
    for (const char* type :
         {"1", "2", "3", "4", "5", "6", "U", "T", "X", "", "1C", "6C", "UC", "TC", "XC"}) {
      settings.boxType = type;
      settings.entryNumber = flagOf("ENTRYNUMBER", c.entryNumber);
      settings.revEntryNumber = flagOf("REVENTRYNUMBER", c.revEntryNumber);
      const BoxStyle style = boxStyle(tables, settings);
      bulletin.entryCounter = 5;
      drawEntryBox(bulletin, style, "15-03-1996", "Head", "Head", 18);
      EXPECT_EQ(bulletin.entryCounter, (c.after + 5) / 2) << c.entryNumber << " " << type;
      drawEntryBox(bulletin, style, "15-03-1996", "Head", "Head", 18);
      EXPECT_EQ(bulletin.entryCounter, c.after) << c.entryNumber << " " << type;
      BoxRows rows = entryBoxRows(tables, style, "15-03-1996", "Head", "Head", 18, c.after);
      if (c.secondTag != nullptr) {
        EXPECT_NE(rows.plain[1].find(c.secondTag), std::string::npos) << type;
      } else {
        EXPECT_EQ(rows.plain[1].find('('), std::string::npos) << type;
      }
    }
  }
}

// The walk gives the counter its start, whatever it held before: up from
// 1, or down from the number of lines holding the divider.
TEST_F(EntryStepsTest, TheWalkGivesTheEntryCounterItsStart) {
  const struct {
    const char* reverse;
    const char* first;
    const char* second;
  } cases[] = {{"N", "(001)", "(002)"}, {"Y", "(003)", "(002)"}};
  for (const auto& c : cases) {
    settings = settingsFrom({"DATEFORMAT 1", "YOURFORMAT 1", "DIVIDER ---", "BOXTYPE 5",
                             "ENTRYNUMBER Y", std::string("REVENTRYNUMBER ") + c.reverse});
    fake.files.write("NEWS.TXT", "15-03-96\r\nOne\r\n---\r\n15-03-96\r\nTwo\r\n---\r\n--- end\r\n");
    ASSERT_TRUE(bulletin.news.open(fake.files, "NEWS.TXT", {"---", settings.reverseNumberOn()}));
    bulletin.out.open(fake.files.openReplacement("NEWS.ANS"),
                      fake.files.openReplacement("NEWS.ASC"));
    bulletin.entryCounter = 7;
    ASSERT_TRUE(walk(bulletin, kOldestFirst));
    const std::string plain = fake.files.read("NEWS.ASC");
    const size_t first = plain.find(c.first);
    ASSERT_NE(first, std::string::npos) << c.reverse << "\n" << plain;
    EXPECT_NE(plain.find(c.second, first), std::string::npos) << c.reverse << "\n" << plain;
  }
}

}  // namespace
}  // namespace gazetron::testing
