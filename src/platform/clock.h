// The local clock: today's date for the expiry of entries, and the moment
// a log's summary line names.
#pragma once

#include "platform/calendar_date.h"

namespace gazetron {

// A moment as the local clock shows it.
struct ClockTime {
  CalendarDate date;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual CalendarDate today() = 0;
  virtual ClockTime now() = 0;
};

}  // namespace gazetron
