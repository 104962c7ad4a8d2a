#include "format/entry_date.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/settings.h"
#include "settings/tables.h"
#include "support/escapes.h"
#include "support/visible.h"

namespace gazetron {
namespace {

using Outcome = DateCheck::Outcome;
using testing::visible;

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
      // Two digits 00 to 79 are this century's, 80 to 99 the last one's.
      {"5-3-01", 1, 1, "05-03-2001"},
      {"5-3-00", 1, 1, "05-03-2000"},
      {"5-3-79", 1, 1, "05-03-2079"},
      {"5-3-80", 1, 1, "05-03-1980"},
      {"5-3-99", 1, 1, "05-03-1999"},
      {"5-3-2126", 1, 1, "05-03-2026"},
      {"5-3-1896", 1, 1, "05-03-1996"},
      {"5-3-1879", 1, 1, "05-03-2079"},
      {"5-3-7 9", 1, 1, "05-03-19 9"},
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
      {"01-01-01", 100, kToday, Outcome::Text},
      {"01-01-01", 100, {2026, 12, 23}, Outcome::Expired},
      // Current news with a two-digit year stays, on both sides of 79.
      {"22-12-26", 100, {2026, 12, 23}, Outcome::Text},
      {"22-10-26", 100, {2026, 12, 23}, Outcome::Expired},
      {"31-12-79", 100, {2079, 12, 31}, Outcome::Text},
      {"31-12-80", 100, {2080, 12, 31}, Outcome::Expired},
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
  using Fault = DateCheck::Fault;
  static const struct {
    const char* line;
    float yourFormat;
    float delEntry;
    Fault fault;
  } cases[] = {
      // Fewer than two "-".
      {"", 1, 0, Fault::Dashes},
      {"15-03", 1, 0, Fault::Dashes},
      {"150396", 1, 0, Fault::Dashes},
      // A month above 12, found before the expiry test.
      {"15-13-96", 1, 0, Fault::Month},
      {"15-13-80", 1, 100, Fault::Month},
      {"13-5-96", 3, 0, Fault::Month},
      {"15-12.5-96", 1, 0, Fault::Month},
      // With expiry on, a date that is not 4, 2 and 2 digits once completed
      // would make a short number that always counts as expired.
      {"15-XX-96", 1, 100, Fault::Digits},
      {"15-03-", 1, 100, Fault::Digits},
      {"15-03-5", 1, 100, Fault::Digits},
      {"123-03-96", 1, 100, Fault::Digits},
      {"1a-03-96", 1, 100, Fault::Digits},
      {"15- 3-96", 1, 100, Fault::Digits},
      {"01-May-96 Jan sale", 1, 100, Fault::Digits},
  };
  for (const auto& c : cases) {
    DateCheck check =
        checkEntryDate(tables(), dateSettings(c.yourFormat, 1, c.delEntry), c.line, kToday);
    EXPECT_EQ(check.outcome, Outcome::Error) << '"' << c.line << "\" DELENTRY " << c.delEntry;
    EXPECT_EQ(check.fault, c.fault) << '"' << c.line << '"';
    EXPECT_FALSE(dateFaultText(check.fault, Settings{}).empty());
  }
}

// Lines of any bytes and length: a line without two "-" is a date error;
// with expiry on, so is any line whose parts are not 4, 2 and 2 digits;
// otherwise the parts are laid out as they stand.
TEST(EntryDateTest, LinesOfAnyBytes) {
  const std::string dashes(10000, '-');
  const std::string bytes = std::string("\0-\xFF-\0", 5) + std::string(10000, '\xFF');
  const struct {
    const char* name;
    std::string line;
    Outcome withoutExpiry;
    std::string text;  // DATEFORMAT 1, day first
  } cases[] = {
      {"one dash", "-", Outcome::Error, ""},
      {"no dash", std::string(10000, '\xFF'), Outcome::Error, ""},
      {"two dashes", "--", Outcome::Text, "--19"},
      {"ten thousand dashes", dashes, Outcome::Text, "--19--"},
      {"NUL and high bytes", bytes, Outcome::Text, std::string("0\0-0\xFF-19\xFF\xFF", 10)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(checkEntryDate(tables(), dateSettings(1, 1), c.line, kToday).outcome, c.withoutExpiry)
        << c.name;
    if (c.withoutExpiry == Outcome::Text) {
      EXPECT_EQ(visible(checkEntryDate(tables(), dateSettings(1, 1), c.line, kToday).text),
                visible(c.text))
          << c.name;
    }
    for (float format : {1.0f, 2.0f, 3.0f, 4.0f}) {
      EXPECT_EQ(checkEntryDate(tables(), dateSettings(format, format, 100), c.line, kToday).outcome,
                Outcome::Error)
          << c.name << ", format " << format;
    }
  }
}

// The date as one number, for telling the entries' order, with or without
// expiry; 0 when the parts are not 4, 2 and 2 digits once completed.
TEST(EntryDateTest, TheDateAsOneNumber) {
  const struct {
    const char* line;
    float delEntry;
    std::int64_t number;
  } cases[] = {
      {"5-3-96", 0, 19960305},       {"15-Mar-2026", 0, 20260315}, {"15-Mar-26", 100, 20260315},
      {"1-Jan-1970", 100, 19700101}, {"15-XX-96", 0, 0},           {"5-3-", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(checkEntryDate(tables(), dateSettings(1, 2, c.delEntry), c.line, kToday).number,
              c.number)
        << c.line;
  }
}

// A body line that is a date line and nothing else, most likely the start of
// an entry whose divider is missing; a line that merely holds a date is not.
TEST(EntryDateTest, ALineThatReadsAsADateLine) {
  const struct {
    const char* line;
    float yourFormat;
    bool reads;
  } cases[] = {
      {"15-03-96", 1, true},
      {" 15 - Mar - 1996 ", 1, true},
      {"15-March-96", 1, true},
      {"Mar-15-96", 1, true},
      {"03-15-96", 3, true},
      {"03-15-96", 1, false},  // no month 15
      {"15-03-96", 3, false},
      {"32-01-96", 1, false},
      {"15-03-196", 1, false},
      {"15-Mars-96", 1, true},
      {"15-Maybe-96", 1, true},  // begins with a month's name: "May"
      {"15-Xyz-96", 1, false},
      {"Call 555-1234-96", 1, false},
      {"Meeting on 15-03-96", 1, false},
      {"15-03-96 and more text", 1, false},
      {"---", 1, false},
      {"", 1, false},
      {"1-2-3", 1, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(readsAsDateLine(tables(), dateSettings(c.yourFormat, 1), c.line), c.reads) << c.line;
  }
}

}  // namespace
}  // namespace gazetron
