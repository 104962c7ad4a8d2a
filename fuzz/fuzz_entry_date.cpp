// The date step on any date line under any YOURFORMAT, DATEFORMAT and
// DELENTRY. Input: three lines holding the three values as a configuration
// line would (read the same way), then the date line (the rest).
#include <cstdint>
#include <string>
#include <string_view>

#include "format/entry_date.h"
#include "fuzz_check.h"
#include "settings/numbers.h"
#include "settings/settings.h"
#include "settings/tables.h"

namespace {

using gazetron::DateCheck;

const gazetron::FixedTables& tables() {
  static const gazetron::FixedTables t = gazetron::buildFixedTables();
  return t;
}

constexpr gazetron::CalendarDate kToday{1996, 3, 15};

std::string_view takeLine(std::string_view& rest) {
  size_t end = rest.find('\n');
  std::string_view line = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  return line;
}

bool isDigits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string withoutBlanks(std::string_view text) {
  std::string kept;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\n') kept.push_back(c);
  }
  return kept;
}

// "dd-mm-yyyy" read as the number yyyymmdd, or -1 when it is not that.
long long dateNumber(std::string_view text) {
  if (text.size() != 10 || text[2] != '-' || text[5] != '-') return -1;
  std::string_view day = text.substr(0, 2), month = text.substr(3, 2), year = text.substr(6);
  if (!isDigits(day) || !isDigits(month) || !isDigits(year)) return -1;
  return std::stoll(std::string(year)) * 10000 + std::stoll(std::string(month)) * 100 +
         std::stoll(std::string(day));
}

bool isMonthName(std::string_view text) {
  for (int m = 1; m <= 12; ++m) {
    if (text == tables().monthNames[m]) return true;
  }
  return false;
}

// The date text's shape once every part is a number of the right length.
bool hasCheckedLayout(std::string_view text, float dateFormat) {
  if (dateFormat == 1 || dateFormat == 3) return dateNumber(text) >= 0;
  size_t first = text.find('-');
  size_t last = text.rfind('-');
  if (first == std::string_view::npos || first == last) return false;
  std::string_view year = text.substr(last + 1);
  std::string_view a = text.substr(0, first), b = text.substr(first + 1, last - first - 1);
  std::string_view name = dateFormat == 2 ? b : a;
  std::string_view day = dateFormat == 2 ? a : b;
  return year.size() == 4 && isDigits(year) && day.size() == 2 && isDigits(day) &&
         (name.empty() || isMonthName(name));
}

bool sameResult(const DateCheck& a, const DateCheck& b) {
  return a.outcome == b.outcome && a.text == b.text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  gazetron::Settings settings;
  settings.yourFormat = gazetron::readNumber(takeLine(rest));
  settings.dateFormat = gazetron::readNumber(takeLine(rest));
  settings.delEntry = gazetron::readNumber(takeLine(rest));
  const std::string_view line = rest;

  const DateCheck result = gazetron::checkEntryDate(tables(), settings, line, kToday);

  if (result.outcome == DateCheck::Outcome::Expired) {
    FUZZ_CHECK(settings.delEntry != 0, "an entry expires only when DELENTRY is not 0");
    FUZZ_CHECK(result.text.empty(), "an expired entry has no date text");
  }
  if (result.outcome == DateCheck::Outcome::Text) {
    for (char c : result.text) {
      bool fromLine = line.find(c) != std::string_view::npos;
      bool made = (c >= '0' && c <= '9') || c == '-' ||
                  std::string_view("JanFebMarAprMayJunJulAugSepOctNovDec").find(c) !=
                      std::string_view::npos;
      FUZZ_CHECK(fromLine || made,
                 "the date text holds only the line's bytes, digits, '-' and month names");
    }
    // Padding, the century and a month name add at most this much.
    FUZZ_CHECK(result.text.size() <= line.size() + 8, "the date text stays in proportion");
  }

  // Day-first formats 1 and 2 read alike, and so do month-first 3 and 4.
  for (float twin : {1.0f, 2.0f, 3.0f, 4.0f}) {
    if (settings.yourFormat != twin) continue;
    gazetron::Settings other = settings;
    other.yourFormat = twin == 1 ? 2 : twin == 2 ? 1 : twin == 3 ? 4 : 3;
    FUZZ_CHECK(sameResult(result, gazetron::checkEntryDate(tables(), other, line, kToday)),
               "YOURFORMAT 1 and 2, and 3 and 4, read a line alike");
  }

  // The same line with expiry off, laid out day-month-year, decides what
  // expiry must do: a line that gives no whole date cannot be dated, one
  // that does is compared with today's number.
  gazetron::Settings plainLayout = settings;
  plainLayout.delEntry = 0;
  plainLayout.dateFormat = 1;
  const DateCheck reference = gazetron::checkEntryDate(tables(), plainLayout, line, kToday);
  FUZZ_CHECK(reference.outcome != DateCheck::Outcome::Expired, "nothing expires with DELENTRY 0");
  if (reference.outcome == DateCheck::Outcome::Error) {
    FUZZ_CHECK(result.outcome == DateCheck::Outcome::Error,
               "a line that is a date error stays one whatever the other settings");
    return 0;
  }
  if (settings.delEntry == 0) {
    FUZZ_CHECK(result.outcome == DateCheck::Outcome::Text,
               "with expiry off only the month check can stop a date");
    return 0;
  }
  const long long entry = dateNumber(withoutBlanks(reference.text));
  if (entry < 0) {
    FUZZ_CHECK(result.outcome == DateCheck::Outcome::Error,
               "with expiry on, a date without a whole day, month and year is a date error");
    return 0;
  }
  const double limit = 19960315.0 - static_cast<double>(settings.delEntry);
  const bool expired = static_cast<double>(entry) < limit;
  FUZZ_CHECK(result.outcome == (expired ? DateCheck::Outcome::Expired : DateCheck::Outcome::Text),
             "an entry expires exactly when its number is below today's less DELENTRY");
  if (result.outcome == DateCheck::Outcome::Text) {
    FUZZ_CHECK(hasCheckedLayout(withoutBlanks(result.text), settings.dateFormat),
               "with expiry on, the date text has the DATEFORMAT layout");
  }
  return 0;
}
