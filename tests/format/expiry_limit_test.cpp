// DELENTRY's limit as a day of the calendar, checked against the expiry
// test itself: every day before the first kept one expires, it and every
// day after stay.
#include "format/expiry_limit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <limits>
#include <string>

#include "format/entry_date.h"
#include "settings/settings.h"
#include "settings/tables.h"

namespace gazetron {
namespace {

using Reach = ExpiryLimit::Reach;

std::string dayText(CalendarDate date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

bool expires(float delEntry, CalendarDate today, CalendarDate entry) {
  static const FixedTables tables = buildFixedTables();
  Settings s;
  s.yourFormat = 1;
  s.dateFormat = 1;
  s.delEntry = delEntry;
  char line[16];
  std::snprintf(line, sizeof line, "%02d-%02d-%04d", entry.day, entry.month, entry.year);
  return checkEntryDate(tables, s, line, today).outcome == DateCheck::Outcome::Expired;
}

TEST(ExpiryLimit, IsTheFirstDayTheExpiryTestKeeps) {
  const struct {
    float delEntry;
    CalendarDate today;
    Reach reach;
    const char* firstKept;
  } cases[] = {
      // 20261225 - 30 = 20261195: all of November goes, not 30 days.
      {30, {2026, 12, 25}, Reach::Before, "2026-12-01"},
      // Within the month it counts days.
      {10, {2026, 12, 25}, Reach::Before, "2026-12-15"},
      {1, {2026, 3, 1}, Reach::Before, "2026-03-01"},
      // 20260301 - 2 = 20260299: the first real day after it.
      {2, {2026, 3, 1}, Reach::Before, "2026-03-01"},
      {100, {1996, 3, 15}, Reach::Before, "1996-02-15"},
      {70, {1996, 3, 1}, Reach::Before, "1996-03-01"},
      // 19960301 - 71 = 19960230: February 1996 has 29 days.
      {71, {1996, 3, 1}, Reach::Before, "1996-03-01"},
      {72, {1996, 3, 1}, Reach::Before, "1996-02-29"},
      // 19970301 - 72 = 19970229: February 1997 has 28.
      {72, {1997, 3, 1}, Reach::Before, "1997-03-01"},
      {73, {1997, 3, 1}, Reach::Before, "1997-02-28"},
      // A month 00 or above 12 in the difference: 20260015, 20258815.
      {100, {2026, 1, 15}, Reach::Before, "2026-01-01"},
      {1300, {2026, 1, 15}, Reach::Before, "2026-01-01"},
      {10000, {2026, 12, 25}, Reach::Before, "2025-12-25"},
      {500000, {2026, 12, 25}, Reach::Before, "1976-12-25"},
      // A fraction: the limit falls between two days.
      {2.5f, {2026, 12, 25}, Reach::Before, "2026-12-23"},
      // Below 0: days still to come go too.
      {-3, {2026, 12, 25}, Reach::Before, "2026-12-28"},
      {-10, {2026, 12, 25}, Reach::Before, "2027-01-01"},
      {0, {2026, 12, 25}, Reach::None, ""},
      {1e8f, {2026, 12, 25}, Reach::None, ""},
      {-1e8f, {2026, 12, 25}, Reach::Everything, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.delEntry) + " on " + dayText(c.today));
    const ExpiryLimit limit = expiryLimit(c.delEntry, c.today);
    ASSERT_EQ(limit.reach, c.reach);
    if (limit.reach != Reach::Before) continue;
    EXPECT_EQ(dayText(limit.firstKept), c.firstKept);
    const CalendarDate kept = limit.firstKept;
    EXPECT_FALSE(expires(c.delEntry, c.today, kept));
    EXPECT_TRUE(expires(c.delEntry, c.today, daysBefore(kept, 1)));
    // Every day of the two months around the limit.
    for (long long day = -62; day <= 62; ++day) {
      const CalendarDate date = daysBefore(kept, day);
      EXPECT_EQ(expires(c.delEntry, c.today, date), day > 0) << dayText(date);
    }
  }
  EXPECT_EQ(expiryLimit(-std::numeric_limits<float>::infinity(), {2026, 1, 1}).reach,
            Reach::Everything);
  EXPECT_EQ(expiryLimit(std::numeric_limits<float>::infinity(), {2026, 1, 1}).reach, Reach::None);
}

Settings inDays(long long days) {
  Settings s;
  s.yourFormat = 1;
  s.dateFormat = 1;
  s.expireDays = static_cast<float>(days);
  return s;
}

DateCheck checkedInDays(long long days, CalendarDate today, const std::string& line) {
  static const FixedTables tables = buildFixedTables();
  return checkEntryDate(tables, inDays(days), line, today);
}

std::string lineOf(CalendarDate date) {
  char line[16];
  std::snprintf(line, sizeof line, "%02d-%02d-%04d", date.day, date.month, date.year);
  return line;
}

// Days from `date` to `today` by the standard library's calendar.
long long age(CalendarDate date, CalendarDate today) {
  using namespace std::chrono;
  auto days = [](CalendarDate d) {
    return sys_days{year{d.year} / month{static_cast<unsigned>(d.month)} /
                    day{static_cast<unsigned>(d.day)}};
  };
  return (days(today) - days(date)).count();
}

// EXPIREDAYS n: an entry dated more than n days before today expires, the
// days counted on the calendar across month ends, year ends and 29
// February.
TEST(ExpiryInDays, AnEntryMoreThanTheDaysOldExpires) {
  const struct {
    long long days;
    CalendarDate today;
    const char* firstKept;
  } cases[] = {
      {30, {2026, 12, 25}, "2026-11-25"},
      // Across a month end.
      {1, {2026, 5, 1}, "2026-04-30"},
      {31, {2026, 5, 1}, "2026-03-31"},
      // Across a year end.
      {1, {2027, 1, 1}, "2026-12-31"},
      {10, {2027, 1, 5}, "2026-12-26"},
      {365, {2027, 1, 1}, "2026-01-01"},
      // Across 29 February, and a February without it.
      {1, {2024, 3, 1}, "2024-02-29"},
      {2, {2024, 3, 1}, "2024-02-28"},
      {1, {2026, 3, 1}, "2026-02-28"},
      {30, {2024, 3, 15}, "2024-02-14"},
      {30, {2026, 3, 15}, "2026-02-13"},
      {366, {2025, 3, 1}, "2024-02-29"},
      {365, {2025, 2, 28}, "2024-02-29"},
      // 2000 has a 29 February.
      {1, {2000, 3, 1}, "2000-02-29"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.days) + " days on " + dayText(c.today));
    const ExpiryLimit limit = expiryLimitInDays(c.days, c.today);
    ASSERT_EQ(limit.reach, Reach::Before);
    EXPECT_EQ(dayText(limit.firstKept), c.firstKept);
    for (long long day = -62; day <= 62; ++day) {
      const CalendarDate date = daysBefore(limit.firstKept, day);
      const DateCheck check = checkedInDays(c.days, c.today, lineOf(date));
      EXPECT_EQ(check.outcome == DateCheck::Outcome::Expired, age(date, c.today) > c.days)
          << dayText(date);
    }
  }
}

// A day the calendar lacks is compared by its eight digits, between the
// days around it; an incomplete date is a fault, as with DELENTRY.
TEST(ExpiryInDays, DatesTheCalendarLacksAndIncompleteDates) {
  const CalendarDate today{2026, 5, 31};
  const struct {
    long long days;
    const char* line;
    DateCheck::Outcome outcome;
  } cases[] = {
      {30, "31-04-2026", DateCheck::Outcome::Expired},  // the first kept day is 1 May
      {31, "31-04-2026", DateCheck::Outcome::Text},     // 30 April stays, 31 April after it
      {31, "30-04-2026", DateCheck::Outcome::Text},
      {31, "29-04-2026", DateCheck::Outcome::Expired},
      {30, "00-05-2026", DateCheck::Outcome::Expired},
      {92, "30-02-2026", DateCheck::Outcome::Text},  // 28 February is the first kept
      {30, "15-XX-2026", DateCheck::Outcome::Error},
      {30, "15-05-", DateCheck::Outcome::Error},
  };
  for (const auto& c : cases) {
    const DateCheck check = checkedInDays(c.days, today, c.line);
    EXPECT_EQ(check.outcome, c.outcome) << c.days << " " << c.line;
  }
  EXPECT_EQ(checkedInDays(30, today, "15-XX-2026").fault, DateCheck::Fault::Digits);
  EXPECT_EQ(dateFaultText(DateCheck::Fault::Digits, inDays(30)),
            "with EXPIREDAYS on, day and month are one or two digits (or the month's name) and "
            "the year two or four digits");
}

// EXPIREDAYS takes the place of DELENTRY's eight-digit comparison; when
// it counts no day, DELENTRY decides as before.
TEST(ExpiryInDays, TakesThePlaceOfDelEntry) {
  const CalendarDate today{2026, 12, 25};
  Settings both = inDays(30);
  both.delEntry = 100;  // 20261125: 25 November would stay
  EXPECT_EQ(expiryRule(both, today).limit, 20261125.0);
  both.delEntry = 10000;  // a year
  EXPECT_EQ(expiryRule(both, today).limit, 20261125.0);
  Settings off = inDays(0);
  off.delEntry = 30;
  EXPECT_EQ(expiryRule(off, today).limit, 20261225.0 - 30);
  off.expireDays = -5;
  EXPECT_EQ(expiryRule(off, today).limit, 20261225.0 - 30);
  off.delEntry = 0;
  EXPECT_FALSE(expiryRule(off, today).on);
  EXPECT_EQ(expiryLimitInDays(0, today).reach, Reach::None);
  // Before any date an entry can have (1900 on): nothing expires.
  EXPECT_EQ(expiryLimitInDays(kMostExpireDays, today).reach, Reach::None);
  EXPECT_EQ(checkedInDays(kMostExpireDays, today, "01-01-1900").outcome, DateCheck::Outcome::Text);
  EXPECT_EQ(age(expiryLimitInDays(46000, today).firstKept, today), 46000);
}

TEST(ExpiryLimit, DaysBeforeCountsCalendarDays) {
  EXPECT_EQ(dayText(daysBefore({2026, 12, 25}, 30)), "2026-11-25");
  EXPECT_EQ(dayText(daysBefore({1996, 3, 1}, 1)), "1996-02-29");
  EXPECT_EQ(dayText(daysBefore({2000, 3, 1}, 1)), "2000-02-29");
  EXPECT_EQ(dayText(daysBefore({1900, 3, 1}, 1)), "1900-02-28");
  EXPECT_EQ(dayText(daysBefore({2026, 1, 1}, 1)), "2025-12-31");
  EXPECT_EQ(dayText(daysBefore({2026, 12, 31}, -1)), "2027-01-01");
  EXPECT_EQ(dayText(daysBefore({2026, 12, 25}, 365)), "2025-12-25");
}

}  // namespace
}  // namespace gazetron
