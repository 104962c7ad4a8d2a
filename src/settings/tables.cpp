#include "settings/tables.h"

#include <algorithm>

#include "platform/screen_size.h"
#include "settings/numbers.h"

namespace gazetron {

namespace {

// Every byte raised by kCreditOffset, so the line does not stand in the
// executable as plain text.
constexpr int kCreditOffset = 5;
constexpr char kScrambledCredit[] =
    "\x4c\x46\x5f\x4a\x59\x57\x54\x53\x25\x32\x25\x79\x6d\x6a\x25\x67"
    "\x74\x66\x77\x69\x2c\x78\x25\x73\x6a\x7c\x78\x31\x25\x6b\x77\x66"
    "\x72\x6a\x69\x25\x66\x73\x69\x25\x68\x74\x71\x74\x7a\x77\x6a\x69"
    "\x25\x6b\x77\x74\x72\x25\x79\x6d\x6a\x25\x74\x75\x6a\x77\x66\x79"
    "\x74\x77\x2c\x78\x25\x73\x6a\x7c\x78\x25\x6b\x6e\x71\x6a";

}  // namespace

std::string unscrambleCreditLine() {
  std::string line(kScrambledCredit, sizeof kScrambledCredit - 1);
  for (char& c : line) c = static_cast<char>(static_cast<unsigned char>(c) - kCreditOffset);
  return line;
}

FixedTables buildFixedTables() {
  const std::string esc = "\x1b";
  FixedTables t;
  t.resetCode = esc + "[0m";
  t.blinkCode = esc + "[5m";
  t.reverseCode = esc + "[7m";
  t.cursorDownCode = esc + "[1B";
  const char* sequences[24] = {"[30m",   "[34m",   "[0;32m", "[36m",   "[31m",   "[35m",
                               "[33m",   "[0m",    "[1;30m", "[1;34m", "[1;32m", "[1;36m",
                               "[1;31m", "[1;35m", "[1;33m", "[1;37m", "[7;40m", "[7;44m",
                               "[7;42m", "[7;46m", "[7;41m", "[7;45m", "[7;43m", "[7;47m"};
  for (int n = 0; n < 24; ++n) t.colourTable[n] = esc + sequences[n];
  // In the order of their index, so that each begins where the one before
  // it ends.
  t.markerBytes.reserve(FixedTables::kMarkerSequences * 24);
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < 24; ++foreground) {
      for (int blink = 0; blink < 2; ++blink) {
        // The reset (unless blinking), then white, the background and any
        // other foreground, then the blink.
        std::string& bytes = t.markerBytes;
        const size_t begin = bytes.size();
        if (blink == 0) bytes += t.resetCode;
        if (foreground == 7) bytes += t.colourTable[7];
        if (background > 0) bytes += t.colourTable[background + 16];
        if (foreground != 7) bytes += t.colourTable[foreground];
        if (blink == 1) bytes += t.blinkCode;
        t.markerEnds[static_cast<size_t>((background * 24 + foreground) * 2 + blink)] =
            static_cast<std::uint16_t>(bytes.size());
        t.longestMarkerSequence = std::max(t.longestMarkerSequence, bytes.size() - begin);
      }
    }
  }
  t.singleRule.assign(kScreenColumns, '\xC4');
  t.doubleRule.assign(kScreenColumns, '\xCD');
  t.blankRule.assign(kScreenColumns, ' ');
  t.creditLine = unscrambleCreditLine();
  const char* months[13] = {"",    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int n = 0; n < 13; ++n) {
    t.monthNames[n] = months[n];
    t.upperMonthNames[n] = months[n];
    for (char& c : t.upperMonthNames[n]) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    if (n > 0 && !t.upperMonthNames[n].empty()) {
      const char initial = t.upperMonthNames[n][0];
      const auto bit = static_cast<std::uint16_t>(1u << (n - 1));
      t.monthsByInitial[static_cast<unsigned char>(initial)] |= bit;
      if (initial >= 'A' && initial <= 'Z') {
        t.monthsByInitial[static_cast<unsigned char>(initial + 32)] |= bit;
      }
    }
  }
  return t;
}

std::string_view colourSequence(const FixedTables& tables, double colourNumber) {
  auto index = roundHalfEven(colourNumber);
  if (!index || *index < 0 || *index > 23) return {};
  return tables.colourTable[static_cast<size_t>(*index)];
}

}  // namespace gazetron
