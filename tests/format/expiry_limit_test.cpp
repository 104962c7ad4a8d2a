// DELENTRY's limit as a day of the calendar, checked against the expiry
// test itself: every day before the first kept one expires, it and every
// day after stay.
#include "format/expiry_limit.h"

#include <gtest/gtest.h>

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
