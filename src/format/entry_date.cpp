#include "format/entry_date.h"

#include <cstdint>

#include "settings/numbers.h"
#include "settings/settings.h"
#include "settings/tables.h"

namespace gazetron {

namespace {

std::string upperCased(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return upper;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string padded(std::string part) { return part.size() == 1 ? "0" + part : part; }

// The digits of a date part with blanks ignored, when it is exactly
// `length` digits.
bool digitsOnly(std::string_view part, size_t length, std::int64_t& value) {
  size_t digits = 0;
  value = 0;
  for (char c : part) {
    if (c == ' ' || c == '\t' || c == '\n') continue;
    if (c < '0' || c > '9') return false;
    // A part longer than its length can stop here, before the value
    // outgrows its type.
    if (++digits > length) return false;
    value = value * 10 + (c - '0');
  }
  return digits == length;
}

DateCheck error(DateCheck::Fault fault) { return {DateCheck::Outcome::Error, {}, fault}; }

}  // namespace

DateCheck checkEntryDate(const FixedTables& tables, const Settings& s, std::string_view line,
                         CalendarDate today) {
  size_t firstDash = line.find('-');
  if (firstDash == std::string_view::npos) return error(DateCheck::Fault::Dashes);
  size_t secondDash = line.find('-', firstDash + 1);
  if (secondDash == std::string_view::npos) return error(DateCheck::Fault::Dashes);
  std::string first = padded(std::string(line.substr(0, firstDash)));
  std::string second = padded(std::string(line.substr(firstDash + 1, secondDash - firstDash - 1)));
  std::string year(line.substr(secondDash + 1));

  bool monthFirst = s.yourFormat == 3 || s.yourFormat == 4;
  std::string day = monthFirst ? second : first;
  std::string month = monthFirst ? first : second;

  if (readNumberIgnoringBlanks(month) == 0) {
    std::string upperLine = upperCased(line);
    for (int m = 1; m <= 12; ++m) {
      if (upperLine.find(upperCased(tables.monthNames[m])) != std::string::npos) {
        month = (m < 10 ? "0" : "") + std::to_string(m);
        break;
      }
    }
  }
  float monthNumber = readNumberIgnoringBlanks(month);
  if (monthNumber > 12) return error(DateCheck::Fault::Month);

  std::string century = year.substr(0, 2);
  if (century != "19" && century != "20") {
    std::string lastTwo = year.size() < 2 ? year : year.substr(year.size() - 2);
    // Two digits 00 to 79 are this century's years: "26" read as 1926
    // would make current news expire on the first night.
    bool thisCentury =
        lastTwo.size() == 2 && isDigit(lastTwo[0]) && isDigit(lastTwo[1]) && lastTwo[0] <= '7';
    year = (thisCentury ? "20" : "19") + lastTwo;
  }

  if (s.delEntry != 0) {
    // Compared as whole eight-digit numbers: single precision cannot hold
    // every date, and a short number would count as older than any limit.
    std::int64_t y, m, d;
    if (!digitsOnly(year, 4, y) || !digitsOnly(month, 2, m) || !digitsOnly(day, 2, d)) {
      return error(DateCheck::Fault::Digits);
    }
    double entry = static_cast<double>(y * 10000 + m * 100 + d);
    double now =
        static_cast<double>(std::int64_t{today.year} * 10000 + today.month * 100 + today.day);
    if (entry < now - static_cast<double>(s.delEntry)) return {DateCheck::Outcome::Expired, {}};
  }

  std::string name;
  auto index = roundHalfEven(monthNumber);
  if (index && *index >= 0 && *index <= 12) name = tables.monthNames[static_cast<size_t>(*index)];
  std::string text;
  if (s.dateFormat == 1) {
    text = day + "-" + month + "-" + year;
  } else if (s.dateFormat == 2) {
    text = day + "-" + name + "-" + year;
  } else if (s.dateFormat == 3) {
    text = month + "-" + day + "-" + year;
  } else {
    text = name + "-" + day + "-" + year;
  }
  return {DateCheck::Outcome::Text, std::move(text), DateCheck::Fault::None};
}

std::string dateFaultText(DateCheck::Fault fault) {
  switch (fault) {
    case DateCheck::Fault::Dashes:
      return "a date needs two \"-\" between day, month and year (15-03-96)";
    case DateCheck::Fault::Month:
      return "the month is above 12 (YOURFORMAT 3 or 4 puts the month first)";
    case DateCheck::Fault::Digits:
      return "with DELENTRY on, day and month are one or two digits (or the month's name) and "
             "the year two or four digits";
    case DateCheck::Fault::None:
      break;
  }
  return {};
}

}  // namespace gazetron
