// The local clock: today's date for the expiry of entries, the moment a
// log's summary line names, and the offset from UTC of a day's midnight.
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
  // How far the local time is ahead of UTC (behind, when negative) at the
  // midnight that begins `date`, in whole minutes: standard or summer
  // time as the host's time zone has it on that day.
  virtual int utcOffsetMinutes(CalendarDate date) = 0;
};

}  // namespace gazetron
