// The date line that opens every entry: split into day, month and year in
// the operator's order, completed, checked, tested for expiry and laid out
// for the entry's box. Pure: the outcome is a value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "format/expiry_limit.h"
#include "platform/calendar_date.h"

namespace gazetron {

struct FixedTables;
struct Settings;

struct DateCheck {
  enum class Outcome { Text, Expired, Error };
  // What makes a date line an error.
  enum class Fault {
    None,
    Dashes,  // fewer than two "-"
    Month,   // a month above 12
    Digits,  // with expiry on: not 4, 2 and 2 digits once completed
  };
  Outcome outcome = Outcome::Text;
  std::string text;  // the date text, for Outcome::Text
  Fault fault = Fault::None;
  // Year, month and day as one number (19960315) when they are 4, 2 and 2
  // digits once completed; 0 otherwise. For telling the entries' order.
  std::int64_t number = 0;
};

// What is wrong with a date line of this fault, and how it is written
// instead, for the operator, who set expiry with DELENTRY or EXPIREDAYS.
std::string dateFaultText(DateCheck::Fault fault, const Settings& settings);

// The pure part: what a date line gives under these settings and the
// run's expiry test. With expiry on, a date must be complete (4, 2 and 2
// digits); a day the calendar lacks (30-02, 31-04, day 00) is no fault:
// it is compared as its eight digits are.
DateCheck checkEntryDate(const FixedTables& tables, const Settings& settings,
                         std::string_view dateLine, const ExpiryRule& expiry);
// The same on `today`, the expiry test made for this one line.
DateCheck checkEntryDate(const FixedTables& tables, const Settings& settings,
                         std::string_view dateLine, CalendarDate today);

// Whether a line is a date line and nothing else, blanks around its parts
// allowed: day and month of one or two digits in YOURFORMAT's order (or the
// month by its name, three letters or more), and a year of two or four
// digits, between two "-". A body line that reads so is most likely the
// date line of an entry whose divider is missing above it.
bool readsAsDateLine(const FixedTables& tables, const Settings& settings, std::string_view line);

inline constexpr const char* kDateLogMessage = "Error in date format in following :-";
inline constexpr const char* kDateScreenMessage = "Error in following date format :-";

}  // namespace gazetron
