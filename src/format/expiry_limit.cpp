#include "format/expiry_limit.h"

#include <cmath>
#include <cstdint>

#include "settings/settings.h"

namespace gazetron {

namespace {

// Every year a date line can give once completed: "19" or "20" and two more
// digits.
constexpr std::int64_t kFirstDate = 19000101;
constexpr std::int64_t kLastDate = 20991231;

// Days since 1 March of year 0 in the proleptic Gregorian calendar, and
// back (H. Hinnant's civil-date algorithms).
std::int64_t dayNumber(CalendarDate date) {
  std::int64_t y = date.year - (date.month <= 2 ? 1 : 0);
  std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  std::int64_t yearOfEra = y - era * 400;
  std::int64_t dayOfYear = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
  std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra;
}

CalendarDate dateOf(std::int64_t number) {
  std::int64_t era = (number >= 0 ? number : number - 146096) / 146097;
  std::int64_t dayOfEra = number - era * 146097;
  std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  return {static_cast<int>(year), month, day};
}

std::int64_t eightDigits(CalendarDate date) {
  return std::int64_t{date.year} * 10000 + date.month * 100 + date.day;
}

}  // namespace

ExpiryLimit expiryLimit(float delEntry, CalendarDate today) {
  if (delEntry == 0) return {};
  const double now = static_cast<double>(eightDigits(today));
  // An entry goes when its number is below the limit, so the smallest
  // number that stays is the limit rounded up.
  const double limit = std::ceil(now - static_cast<double>(delEntry));
  if (!(limit > static_cast<double>(kFirstDate))) return {};
  if (limit > static_cast<double>(kLastDate)) return {ExpiryLimit::Reach::Everything, {}};
  const auto number = static_cast<std::int64_t>(limit);
  int year = static_cast<int>(number / 10000);
  int month = static_cast<int>(number / 100 % 100);
  int day = static_cast<int>(number % 100);
  // The first real day at or after year-month-day.
  if (month == 0) {
    month = day = 1;
  } else if (month > 12) {
    ++year;
    month = day = 1;
  } else if (day == 0) {
    day = 1;
  } else if (day > daysInMonth(year, month)) {
    day = 1;
    if (++month > 12) {
      ++year;
      month = 1;
    }
  }
  return {ExpiryLimit::Reach::Before, {year, month, day}};
}

ExpiryLimit expiryLimitInDays(long long days, CalendarDate today) {
  if (days <= 0) return {};
  const CalendarDate firstKept = daysBefore(today, days);
  if (!(eightDigits(firstKept) > kFirstDate)) return {};
  return {ExpiryLimit::Reach::Before, firstKept};
}

ExpiryRule expiryRule(const Settings& s, CalendarDate today) {
  if (const long long days = expireDayCount(s); days > 0) {
    return {true, static_cast<double>(eightDigits(daysBefore(today, days)))};
  }
  if (s.delEntry == 0) return {};
  return {true, static_cast<double>(eightDigits(today)) - static_cast<double>(s.delEntry)};
}

CalendarDate daysBefore(CalendarDate date, long long days) {
  return dateOf(dayNumber(date) - days);
}

}  // namespace gazetron
