// The date line that opens every entry: split into day, month and year in
// the operator's order, completed, checked, tested for expiry and laid out
// for the entry's box. Pure: the outcome is a value.
#pragma once

#include <string>
#include <string_view>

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
};

// What is wrong with a date line of this fault, and how it is written
// instead, for the operator.
std::string dateFaultText(DateCheck::Fault fault);

// The pure part: what a date line gives under these settings on `today`.
DateCheck checkEntryDate(const FixedTables& tables, const Settings& settings,
                         std::string_view dateLine, CalendarDate today);

inline constexpr const char* kDateLogMessage = "Error in date format in following :-";
inline constexpr const char* kDateScreenMessage = "Error in following date format :-";

}  // namespace gazetron
