// A day of the calendar, as the clock gives today's date.
#pragma once

namespace gazetron {

struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

// The Gregorian calendar's rules.
constexpr bool isLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// `month` from 1 to 12.
constexpr int daysInMonth(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace gazetron
