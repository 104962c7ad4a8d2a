#include "format/entry_date.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bulletin/run_context.h"
#include "support/test_board.h"

namespace gazetron {
namespace {

using Outcome = DateCheck::Outcome;

const FixedTables& tables() {
  static const FixedTables built = buildFixedTables();
  return built;
}

Settings dateSettings(float yourFormat, float dateFormat, float delEntry = 0) {
  Settings s;
  s.yourFormat = yourFormat;
  s.dateFormat = dateFormat;
  s.delEntry = delEntry;
  return s;
}

constexpr CalendarDate kToday{1996, 3, 15};

// Splitting, completing and laying out, with expiry off.
TEST(EntryDateTest, DateTextInEveryLayout) {
  static const struct {
    const char* line;
    float yourFormat;
    float dateFormat;
    const char* text;
  } cases[] = {
      // One-character parts get a leading zero; the four layouts.
      {"5-3-96", 1, 1, "05-03-1996"},
      {"5-3-96", 1, 2, "05-Mar-1996"},
      {"5-3-96", 1, 3, "03-05-1996"},
      {"5-3-96", 1, 4, "Mar-05-1996"},
      {"5-3-96", 1, 0, "Mar-05-1996"},
      {"5-3-96", 1, 2.5f, "Mar-05-1996"},
      {"5-3-96", 1, 7, "Mar-05-1996"},
      // YOURFORMAT: 1 and 2 day first, 3 and 4 month first, anything else
      // day first.
      {"5-3-96", 2, 1, "05-03-1996"},
      {"3-5-96", 3, 1, "05-03-1996"},
      {"3-5-96", 4, 2, "05-Mar-1996"},
      {"5-3-96", 0, 1, "05-03-1996"},
      {"5-3-96", 3.5f, 1, "05-03-1996"},
      {"5-3-96", 5, 1, "05-03-1996"},
      {"Dec-5-96", 3, 1, "05-12-1996"},
      // Other lengths are kept as they are, the empty part included.
      {"123-3-96", 1, 1, "123-03-1996"},
      {"-3-96", 1, 1, "-03-1996"},
      {"x-3-96", 1, 1, "0x-03-1996"},
      {"15- 3-96", 1, 2, "15-Mar-1996"},
      // The month by name, searched over the whole line in calendar order,
      // spelled as the table spells it.
      {"15-Mar-96", 1, 1, "15-03-1996"},
      {"15-Mar-96", 1, 2, "15-Mar-1996"},
      {"15-mAR-96", 1, 2, "15-Mar-1996"},
      {"15-March-96", 1, 2, "15-Mar-1996"},
      {"15-Sept-96", 1, 1, "15-09-1996"},
      {"01-May-96 Jan sale", 1, 1, "01-01-19le"},
      {"01-May-96 Jan sale", 1, 2, "01-Jan-19le"},
      // No month name anywhere: the month stays as it was.
      {"15-00-96", 1, 1, "15-00-1996"},
      {"15-00-96", 1, 2, "15--1996"},
      {"15-00-96", 1, 4, "-15-1996"},
      {"15--96", 1, 1, "15--1996"},
      {"15-XX-96", 1, 1, "15-XX-1996"},
      // The century; the year is everything after the second "-".
      {"5-3-1996", 1, 1, "05-03-1996"},
      {"5-3-2001", 1, 1, "05-03-2001"},
      {"5-3-01", 1, 1, "05-03-1901"},
      {"5-3-1896", 1, 1, "05-03-1996"},
      {"5-3-5", 1, 1, "05-03-195"},
      {"5-3-", 1, 1, "05-03-19"},
      {"5-3-96-x", 1, 1, "05-03-19-x"},
  };
  for (const auto& c : cases) {
    DateCheck check =
        checkEntryDate(tables(), dateSettings(c.yourFormat, c.dateFormat), c.line, kToday);
    ASSERT_EQ(check.outcome, Outcome::Text)
        << c.line << " YOURFORMAT " << c.yourFormat << " DATEFORMAT " << c.dateFormat;
    EXPECT_EQ(check.text, c.text) << c.line << " YOURFORMAT " << c.yourFormat << " DATEFORMAT "
                                  << c.dateFormat;
  }
}

TEST(EntryDateTest, ExpiryAgainstTodayAndDelEntry) {
  static const struct {
    const char* line;
    float delEntry;
    CalendarDate today;
    Outcome outcome;
  } cases[] = {
      // DELENTRY 100 on 19960315: the limit is 19960215, equal stays.
      {"14-02-96", 100, kToday, Outcome::Expired},
      {"15-02-96", 100, kToday, Outcome::Text},
      {"16-03-96", 100, kToday, Outcome::Text},
      {"14-Feb-96", 100, kToday, Outcome::Expired},
      {"15-February-1996", 100, kToday, Outcome::Text},
      {"01-01-01", 100, kToday, Outcome::Expired},
      // DELENTRY 30: the limit is 19960285, so February is gone entirely.
      {"29-02-96", 30, kToday, Outcome::Expired},
      {"31-12-95", 30, kToday, Outcome::Expired},
      {"01-03-96", 30, kToday, Outcome::Text},
      // In single precision 19960315 and 19960317 - 1 both become 19960316.
      {"15-03-96", 1, {1996, 3, 17}, Outcome::Expired},
      {"16-03-96", 1, {1996, 3, 17}, Outcome::Text},
      // Blanks inside a part do not count.
      {"1 4-02-96", 100, kToday, Outcome::Expired},
      // Expiry off.
      {"01-01-80", 0, kToday, Outcome::Text},
      {"15-XX-96", 0, kToday, Outcome::Text},
      {"15-03-", 0, kToday, Outcome::Text},
  };
  for (const auto& c : cases) {
    DateCheck check = checkEntryDate(tables(), dateSettings(1, 1, c.delEntry), c.line, c.today);
    EXPECT_EQ(check.outcome, c.outcome) << c.line << " DELENTRY " << c.delEntry;
  }
}

TEST(EntryDateTest, BadDatesAreErrors) {
  static const struct {
    const char* line;
    float yourFormat;
    float delEntry;
  } cases[] = {
      // Fewer than two "-".
      {"", 1, 0},
      {"15-03", 1, 0},
      {"150396", 1, 0},
      // A month above 12, found before the expiry test.
      {"15-13-96", 1, 0},
      {"15-13-80", 1, 100},
      {"13-5-96", 3, 0},
      {"15-12.5-96", 1, 0},
      // With expiry on, a date that is not 4, 2 and 2 digits once completed
      // would make a short number that always counts as expired.
      {"15-XX-96", 1, 100},
      {"15-03-", 1, 100},
      {"15-03-5", 1, 100},
      {"123-03-96", 1, 100},
      {"1a-03-96", 1, 100},
      {"15- 3-96", 1, 100},
      {"01-May-96 Jan sale", 1, 100},
  };
  for (const auto& c : cases) {
    DateCheck check =
        checkEntryDate(tables(), dateSettings(c.yourFormat, 1, c.delEntry), c.line, kToday);
    EXPECT_EQ(check.outcome, Outcome::Error) << '"' << c.line << "\" DELENTRY " << c.delEntry;
  }
}

TEST(EntryDateTest, LinesOfAnyBytesDoNotCrash) {
  std::string dashes(10000, '-');
  std::string bytes = std::string("\0-\xFF-\0", 5) + std::string(10000, '\xFF');
  for (const std::string& line : {dashes, bytes, std::string("-"), std::string("--")}) {
    for (float delEntry : {0.0f, 100.0f}) {
      for (float format : {1.0f, 2.0f, 3.0f, 4.0f}) {
        checkEntryDate(tables(), dateSettings(format, format, delEntry), line, kToday);
      }
    }
  }
}

// EntryDate on a run's news lines: what an expired entry leaves behind.
class EntryDateBlankingTest : public ::testing::Test {
 protected:
  EntryDateBlankingTest() {
    ctx.tables = buildFixedTables();
    ctx.settings = dateSettings(1, 1, 100);
    ctx.settings.divider = "---";
  }

  void load(const std::vector<std::string>& lines) {
    for (const auto& line : lines) ctx.news.append(line, ctx.settings.divider);
  }

  // The line numbers that are empty now.
  std::vector<long long> emptyLines() const {
    std::vector<long long> empty;
    for (long long n = 1; n <= ctx.news.count(); ++n) {
      if (ctx.news.line(n).empty()) empty.push_back(n);
    }
    return empty;
  }

  testing::HostNames names;
  ScreenConsole screen;
  testing::HostFileSystem files{names};
  testing::FakeProcess process;
  testing::FixedClock clock;
  testing::RecordingCommandRunner commands{names};
  Platform platform{screen, files, process, clock, commands};
  RunContext ctx{platform};
};

using Lines = std::vector<long long>;

TEST_F(EntryDateBlankingTest, OldestFirstEmptiesUpToAndIncludingTheNextDivider) {
  ctx.settings.newestOnTop = "N";
  load({"01-01-96", "Old head", "old body", "--- end", "15-03-96", "New head", "---"});
  EntryDateResult result = EntryDate(ctx, 1, 0);
  EXPECT_TRUE(result.expired);
  EXPECT_EQ(emptyLines(), (Lines{1, 2, 3, 4}));
  EXPECT_EQ(result.resumeAt, 5);
}

TEST_F(EntryDateBlankingTest, OldestFirstWithoutDividerEmptiesToTheLastLine) {
  ctx.settings.newestOnTop = "N";
  load({"15-03-96", "Head", "body", "---", "01-01-96", "Old head", "old body"});
  EntryDateResult result = EntryDate(ctx, 5, 0);
  EXPECT_TRUE(result.expired);
  EXPECT_EQ(emptyLines(), (Lines{5, 6, 7}));
  EXPECT_EQ(ctx.news.count(), 7);
  EXPECT_GT(result.resumeAt, 7);  // past the last line: the walk ends
}

// With an empty DIVIDER an empty line is a divider: each line is tested
// before it is emptied, or the first emptied line would end the entry.
TEST_F(EntryDateBlankingTest, OldestFirstTestsEachLineBeforeEmptyingIt) {
  ctx.settings.newestOnTop = "N";
  ctx.settings.divider = "";
  load({"01-01-96", "Old head", "old body", "", "15-03-96", "New head", ""});
  EntryDateResult result = EntryDate(ctx, 1, 0);
  EXPECT_EQ(emptyLines(), (Lines{1, 2, 3, 4, 7}));
  EXPECT_EQ(ctx.news.line(5), "15-03-96");
  EXPECT_EQ(result.resumeAt, 5);
}

TEST_F(EntryDateBlankingTest, NewestFirstEmptiesTheEntryAndTheLineAfterIt) {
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
       {4, 5, 6, 7, 8}},
      {"newest entry, last line of the file",
       {"15-03-96", "Top head", "---", "01-01-96", "New head"},
       4,
       5,
       {4, 5}},
  };
  for (const auto& c : cases) {
    ctx.news = NewsLines();
    load(c.lines);
    EntryDateResult result = EntryDate(ctx, c.header, c.last);
    EXPECT_TRUE(result.expired) << c.name;
    EXPECT_EQ(emptyLines(), c.empty) << c.name;
    EXPECT_EQ(ctx.news.count(), static_cast<long long>(c.lines.size())) << c.name;
  }
}

TEST_F(EntryDateBlankingTest, DelEntryZeroNeverChangesTheNewsLines) {
  ctx.settings.delEntry = 0;
  ctx.settings.dateFormat = 2;
  load({"01-01-80", "Old head", "---"});
  for (const char* order : {"N", "Y"}) {
    ctx.settings.newestOnTop = order;
    EntryDateResult result = EntryDate(ctx, 1, 2);
    EXPECT_FALSE(result.expired);
    EXPECT_EQ(result.text, "01-Jan-1980");
    EXPECT_EQ(emptyLines(), Lines{});
  }
}

}  // namespace
}  // namespace gazetron
