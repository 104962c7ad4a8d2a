// The date line that opens every entry: split into day, month and year in
// the operator's order, completed, checked, tested for expiry and laid out
// for the entry's box.
#pragma once

#include <string>
#include <string_view>

#include "platform/process.h"

namespace gazetron {

struct FixedTables;
struct RunContext;
struct Settings;

struct DateCheck {
  enum class Outcome { Text, Expired, Error };
  Outcome outcome = Outcome::Text;
  std::string text;  // the date text, for Outcome::Text
};

// The pure part: what a date line gives under these settings on `today`.
DateCheck checkEntryDate(const FixedTables& tables, const Settings& settings,
                         std::string_view dateLine, CalendarDate today);

struct EntryDateResult {
  bool expired = false;
  std::string text;
  // Oldest first, for an expired entry: the line the walk goes on from.
  long long resumeAt = 0;
};

// For the entry whose date line is `headerLine`; newest first `lastLine` is
// its last line. An expired entry's lines are blanked in ctx.news. A bad
// date ends the run on the fatal error screen.
EntryDateResult EntryDate(RunContext& ctx, long long headerLine, long long lastLine);

inline constexpr const char* kDateLogMessage = "Error in date format in following :-";
inline constexpr const char* kDateScreenMessage = "Error in following date format :-";

}  // namespace gazetron
