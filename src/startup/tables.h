// The fixed tables every run builds at start-up: the colour sequences, the
// control sequences, the 80-character rules, the month names and the credit
// line. Constant once built.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace gazetron {

struct FixedTables {
  // ANSI sequences by colour number 0-23: PC colours 0-15, reverse video
  // backgrounds 16-23.
  std::array<std::string, 24> ColourTable;
  std::string ResetCode;                   // ESC "[0m"
  std::string BlinkCode;                   // ESC "[5m"
  std::string ReverseCode;                 // ESC "[7m"
  std::string CursorDownCode;              // ESC "[1B"
  std::string SingleRule;                  // 80 x 0xC4
  std::string DoubleRule;                  // 80 x 0xCD
  std::string BlankRule;                   // 80 spaces
  std::array<std::string, 13> MonthNames;  // 0 empty, 1-12 "Jan".."Dec"
  std::string CreditLine;                  // 78 characters
};

FixedTables buildFixedTables();

// The ColourTable sequence of a colour setting, rounded half to even; empty
// (no colour change) for a number that rounds outside 0-23.
std::string_view colourSequence(const FixedTables& tables, double colourNumber);

// The credit line as the program stores it, and how it is unscrambled.
std::string unscrambleCreditLine();

}  // namespace gazetron
