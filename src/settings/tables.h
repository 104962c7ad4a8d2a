// The fixed tables every run builds at start-up: the colour sequences, the
// control sequences, the 80-character rules, the month names and the credit
// line. Constant once built.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace gazetron {

struct FixedTables {
  // ANSI sequences by colour number 0-23: PC colours 0-15, reverse video
  // backgrounds 16-23.
  std::array<std::string, 24> colourTable;
  std::string resetCode;                        // ESC "[0m"
  std::string blinkCode;                        // ESC "[5m"
  std::string reverseCode;                      // ESC "[7m"
  std::string cursorDownCode;                   // ESC "[1B"
  std::string singleRule;                       // 80 x 0xC4
  std::string doubleRule;                       // 80 x 0xCD
  std::string blankRule;                        // 80 spaces
  std::array<std::string, 13> monthNames;       // 0 empty, 1-12 "Jan".."Dec"
  std::array<std::string, 13> upperMonthNames;  // "JAN".."DEC"
  // By a byte: the months 1-12 whose name starts with it, a-z and A-Z
  // alike, month m in bit m - 1.
  std::array<std::uint16_t, 256> monthsByInitial{};
  std::string creditLine;  // 78 characters
  // What a well-formed code {bbffx} becomes, by background 0-7, foreground
  // 0-23 and blink: markerSequence((bb * 24 + ff) * 2 + blink).
  static constexpr size_t kMarkerSequences = 8 * 24 * 2;
  std::string_view markerSequence(size_t index) const {
    const size_t begin = index == 0 ? 0 : markerEnds[index - 1];
    return std::string_view(markerBytes).substr(begin, markerEnds[index] - begin);
  }
  // The sequences end to end, and where each ends.
  std::string markerBytes;
  std::array<std::uint16_t, kMarkerSequences> markerEnds{};
  size_t longestMarkerSequence = 0;  // of the marker sequences
};

FixedTables buildFixedTables();

// The colourTable sequence of a colour setting, rounded half to even; empty
// (no colour change) for a number that rounds outside 0-23.
std::string_view colourSequence(const FixedTables& tables, double colourNumber);

// The credit line as the program stores it, and how it is unscrambled.
std::string unscrambleCreditLine();

}  // namespace gazetron
