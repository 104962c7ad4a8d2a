// A day of the calendar, as the clock gives today's date.
#pragma once

namespace gazetron {

struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

}  // namespace gazetron
