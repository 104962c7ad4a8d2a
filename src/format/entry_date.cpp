#include "format/entry_date.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#include "settings/numbers.h"
#include "settings/settings.h"
#include "settings/tables.h"

namespace gazetron {

namespace {

// The first month, in the year's order, whose name stands anywhere in the
// line, a-z and A-Z alike; 0 for none.
int monthNamedIn(const FixedTables& tables, std::string_view line) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  int found = 13;
  // Each place of the line is tried against the months whose name starts
  // with its letter, before the month found so far.
  for (size_t at = 0; at < line.size(); ++at) {
    unsigned mask = tables.monthsByInitial[static_cast<unsigned char>(line[at])];
    if (mask == 0) continue;
    mask &= (1u << (found - 1)) - 1;
    for (; mask != 0; mask &= mask - 1) {
      const int m = std::countr_zero(mask) + 1;
      const std::string& name = tables.upperMonthNames[static_cast<size_t>(m)];
      if (name.size() > line.size() - at) continue;
      size_t k = 1;
      while (k < name.size() && upper(line[at + k]) == name[k]) ++k;
      if (k == name.size()) {
        found = m;
        break;
      }
    }
    if (found == 1) break;
  }
  return found == 13 ? 0 : found;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A part of one character with a "0" before it, in `room`.
std::string_view padded(std::string_view part, char (&room)[2]) {
  if (part.size() != 1) return part;
  room[0] = '0';
  room[1] = part[0];
  return std::string_view(room, 2);
}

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
  return checkEntryDate(tables, s, line, expiryRule(s, today));
}

DateCheck checkEntryDate(const FixedTables& tables, const Settings& s, std::string_view line,
                         const ExpiryRule& expiry) {
  size_t firstDash = line.find('-');
  if (firstDash == std::string_view::npos) return error(DateCheck::Fault::Dashes);
  size_t secondDash = line.find('-', firstDash + 1);
  if (secondDash == std::string_view::npos) return error(DateCheck::Fault::Dashes);
  char firstRoom[2];
  char secondRoom[2];
  std::string_view first = padded(line.substr(0, firstDash), firstRoom);
  std::string_view second =
      padded(line.substr(firstDash + 1, secondDash - firstDash - 1), secondRoom);
  std::string_view year = line.substr(secondDash + 1);

  bool monthFirst = s.yourFormat == 3 || s.yourFormat == 4;
  std::string_view day = monthFirst ? second : first;
  std::string_view month = monthFirst ? first : second;

  float monthNumber = readNumberIgnoringBlanks(month);
  char named[3] = {};
  int namedMonth = 0;
  // A month of no number has its name in the line, as most do.
  if (monthNumber == 0) {
    if (int m = monthNamedIn(tables, line)) {
      namedMonth = m;
      named[0] = static_cast<char>('0' + m / 10);
      named[1] = static_cast<char>('0' + m % 10);
      month = std::string_view(named, 2);
      monthNumber = static_cast<float>(m);
    }
  }
  if (monthNumber > 12) return error(DateCheck::Fault::Month);

  char fullYear[4];
  std::string_view century = year.substr(0, 2);
  if (century != "19" && century != "20") {
    std::string_view lastTwo = year.size() < 2 ? year : year.substr(year.size() - 2);
    // Two digits 00 to 79 are this century's years: "26" read as 1926
    // would make current news expire on the first night.
    bool thisCentury =
        lastTwo.size() == 2 && isDigit(lastTwo[0]) && isDigit(lastTwo[1]) && lastTwo[0] <= '7';
    fullYear[0] = thisCentury ? '2' : '1';
    fullYear[1] = thisCentury ? '0' : '9';
    for (size_t k = 0; k < lastTwo.size(); ++k) fullYear[2 + k] = lastTwo[k];
    year = std::string_view(fullYear, 2 + lastTwo.size());
  }

  // Compared as whole eight-digit numbers: single precision cannot hold
  // every date, and a short number would count as older than any limit.
  std::int64_t y, m, d;
  const bool complete = digitsOnly(year, 4, y) && digitsOnly(month, 2, m) && digitsOnly(day, 2, d);
  const std::int64_t number = complete ? y * 10000 + m * 100 + d : 0;
  if (expiry.on) {
    if (!complete) return error(DateCheck::Fault::Digits);
    if (static_cast<double>(number) < expiry.limit) {
      return {DateCheck::Outcome::Expired, {}, DateCheck::Fault::None, number};
    }
  }

  std::string_view name;
  auto index = namedMonth != 0 ? std::optional<long long>(namedMonth) : roundHalfEven(monthNumber);
  if (index && *index >= 0 && *index <= 12) name = tables.monthNames[static_cast<size_t>(*index)];
  std::string_view parts[3] = {day, name, year};
  if (s.dateFormat == 1) {
    parts[1] = month;
  } else if (s.dateFormat == 3) {
    parts[0] = month;
    parts[1] = day;
  } else if (s.dateFormat != 2) {
    parts[0] = name;
    parts[1] = day;
  }
  DateCheck check{DateCheck::Outcome::Text, {}, DateCheck::Fault::None, number};
  const size_t size = parts[0].size() + parts[1].size() + parts[2].size() + 2;
  // A date text is short: joined on the stack, then taken at once.
  char joined[64];
  if (size > sizeof joined) {
    check.text.reserve(size);
    check.text.append(parts[0]).append(1, '-').append(parts[1]).append(1, '-').append(parts[2]);
    return check;
  }
  char* at = joined;
  for (size_t i = 0; i < 3; ++i) {
    if (i > 0) *at++ = '-';
    if (!parts[i].empty()) std::memcpy(at, parts[i].data(), parts[i].size());
    at += parts[i].size();
  }
  check.text.assign(joined, size);
  return check;
}

namespace {

std::string_view trimmed(std::string_view part) {
  while (!part.empty() && (part.front() == ' ' || part.front() == '\t')) part.remove_prefix(1);
  while (!part.empty() && (part.back() == ' ' || part.back() == '\t')) part.remove_suffix(1);
  return part;
}

// 1 to `most` when the part is one or two digits of that value; 0 otherwise.
int smallNumber(std::string_view part, int most) {
  if (part.empty() || part.size() > 2) return 0;
  int value = 0;
  for (char c : part) {
    if (!isDigit(c)) return 0;
    value = value * 10 + (c - '0');
  }
  return value <= most ? value : 0;
}

// Letters only, three or more, beginning with a month's name.
bool isMonthName(const FixedTables& tables, std::string_view part) {
  if (part.size() < 3 || part.size() > 9) return false;
  for (char c : part) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return monthNamedIn(tables, part.substr(0, 3)) != 0;
}

}  // namespace

bool readsAsDateLine(const FixedTables& tables, const Settings& s, std::string_view line) {
  // A date line is short; most body lines go at the first test.
  if (line.size() > 24) return false;
  size_t firstDash = line.find('-');
  if (firstDash == std::string_view::npos) return false;
  size_t secondDash = line.find('-', firstDash + 1);
  if (secondDash == std::string_view::npos) return false;
  std::string_view first = trimmed(line.substr(0, firstDash));
  std::string_view second = trimmed(line.substr(firstDash + 1, secondDash - firstDash - 1));
  std::string_view year = trimmed(line.substr(secondDash + 1));
  if (year.size() != 2 && year.size() != 4) return false;
  for (char c : year) {
    if (!isDigit(c)) return false;
  }
  const bool monthFirst = s.yourFormat == 3 || s.yourFormat == 4;
  std::string_view day = monthFirst ? second : first;
  std::string_view month = monthFirst ? first : second;
  if (isMonthName(tables, month)) return smallNumber(day, 31) != 0;
  if (isMonthName(tables, day)) return smallNumber(month, 31) != 0;
  return smallNumber(day, 31) != 0 && smallNumber(month, 12) != 0;
}

std::string dateFaultText(DateCheck::Fault fault, const Settings& s) {
  switch (fault) {
    case DateCheck::Fault::Dashes:
      return "a date needs two \"-\" between day, month and year (15-03-96)";
    case DateCheck::Fault::Month:
      return "the month is above 12 (YOURFORMAT 3 or 4 puts the month first)";
    case DateCheck::Fault::Digits:
      return std::string("with ") + (expireDayCount(s) > 0 ? "EXPIREDAYS" : "DELENTRY") +
             " on, day and month are one or two digits (or the month's name) and the year two "
             "or four digits";
    case DateCheck::Fault::None:
      break;
  }
  return {};
}

}  // namespace gazetron
