// Where DELENTRY's limit falls on the calendar. The expiry test subtracts
// DELENTRY from today's date written as an eight-digit number (25 December
// 2026 is 20261225) and lets an entry go whose date, written the same way,
// is smaller. Within a month that counts days; across months it does not
// (DELENTRY 30 on 25 December 2026 gives 20261195, so every entry of
// November goes). This turns the number back into the first day of the
// calendar that stays, for the operator to read. EXPIREDAYS counts days
// on the calendar instead (leap years and month lengths counted): the day
// that many days before today is the first that stays. Pure.
#pragma once

#include "platform/calendar_date.h"

namespace gazetron {

struct Settings;

struct ExpiryLimit {
  enum class Reach {
    None,        // DELENTRY 0, or so large that no date from 1900 on expires
    Before,      // entries dated before `firstKept` expire
    Everything,  // so far below 0 that every date up to 2099 expires
  };
  Reach reach = Reach::None;
  CalendarDate firstKept;
};

ExpiryLimit expiryLimit(float delEntry, CalendarDate today);
// The same for EXPIREDAYS' count of whole days (expireDayCount); 0 days
// is no expiry.
ExpiryLimit expiryLimitInDays(long long days, CalendarDate today);

// The expiry test of one run, made once: an entry whose date, written as
// an eight-digit number (19960315), is below `limit` expires. EXPIREDAYS'
// limit is its first kept day as such a number, so that a day the
// calendar lacks (31-04, day 00) falls between the days around it.
struct ExpiryRule {
  bool on = false;
  double limit = 0;
};
ExpiryRule expiryRule(const Settings& settings, CalendarDate today);

// The day `days` days before `date` (after it, for a negative count).
CalendarDate daysBefore(CalendarDate date, long long days);

}  // namespace gazetron
