#include "settings/config_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "settings/numbers.h"

namespace gazetron {

namespace {

constexpr size_t kMostEdits = 2;

bool isLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Letters added, left out, changed, or two neighbours swapped.
size_t editDistance(std::string_view a, std::string_view b) {
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

// The whole text is one decimal number as the reader takes them.
bool isWholeNumber(std::string_view text) {
  text = trimmedBlanks(text);
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool digits = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (isDigit(text[i])) {
      digits = true;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

std::string numberText(float value) {
  if (std::isinf(value)) return value > 0 ? "infinity" : "minus infinity";
  char text[32];
  auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

bool isColourKeyword(std::string_view name) {
  return name.size() > 6 && name.substr(name.size() - 6) == "COLOUR";
}

bool isKnownBoxType(const std::string& letter) {
  return letter.size() == 1 && std::string_view("123456UT").find(letter[0]) != std::string::npos;
}

// What follows a keyword on its line, blanks at both ends left out.
std::string_view afterKeyword(const std::string& line, const Keyword& keyword) {
  return trimmedBlanks(std::string_view(line).substr(keyword.name.size()));
}

// The keywords a word of four letters or more is the beginning of, as
// "A, B or C"; empty when there are none.
std::string keywordsBeginningWith(std::string_view word) {
  std::vector<std::string_view> found;
  if (word.size() >= 4) {
    for (const Keyword& keyword : keywordTable()) {
      if (keyword.name.starts_with(word)) found.push_back(keyword.name);
    }
  }
  std::string text;
  for (size_t i = 0; i < found.size(); ++i) {
    if (i > 0) text += i + 1 == found.size() ? " or " : ", ";
    text += found[i];
  }
  return text;
}

}  // namespace

std::string_view nearestKeyword(std::string_view word) {
  std::string_view best;
  size_t bestDistance = kMostEdits + 1;
  for (const Keyword& keyword : keywordTable()) {
    size_t distance = editDistance(word, keyword.name);
    if (distance < bestDistance) {
      best = keyword.name;
      bestDistance = distance;
    }
  }
  return best;
}

long long ConfigReader::lineOf(std::string_view keyword) const {
  auto found = lines_.find(keyword);
  return found == lines_.end() ? 0 : found->second;
}

void ConfigReader::take(std::string_view raw) {
  ++lineNumber_;
  const std::string line = prepareLine(raw);
  applyLine(settings_, line, trimmedLine(raw));
  if (line.empty() || line.front() == ';') return;

  const Keyword* keyword = nullptr;
  for (const Keyword& k : keywordTable()) {
    if (line.compare(0, k.name.size(), k.name) == 0) {
      keyword = &k;
      break;
    }
  }
  if (keyword == nullptr) {
    size_t end = 0;
    while (end < line.size() && isLetter(line[end])) ++end;
    std::string_view word = std::string_view(line).substr(0, end);
    std::string_view nearest = word.empty() ? std::string_view{} : nearestKeyword(word);
    std::string longer = keywordsBeginningWith(word);
    if (!nearest.empty()) {
      warn(std::string(word) + ": did you mean " + std::string(nearest) + "?");
    } else if (!longer.empty()) {
      warn(std::string(word) + " is no keyword: did you mean " + longer + "?");
    } else {
      warn("\"" + line + "\" names no keyword; the line is skipped");
    }
    return;
  }

  auto [earlier, first] = lines_.try_emplace(keyword->name, lineNumber_);
  if (!first) {
    warn(std::string(keyword->name) + " again (first on line " + std::to_string(earlier->second) +
         "): this line counts");
    earlier->second = lineNumber_;
  }
  checkValue(*keyword, line);
}

void ConfigReader::checkValue(const Keyword& keyword, const std::string& line) {
  const std::string name(keyword.name);
  switch (keyword.kind) {
    case ValueKind::Flag: {
      std::string_view value = afterKeyword(line, keyword);
      if (value.size() <= 1) return;
      const Flag& flag = settings_.*std::get<Flag Settings::*>(keyword.field);
      // A word of a flag's sense reads as its letter; the letter is still
      // the way to write it.
      std::string_view word = flagWord(value);
      if (word != flag.text) word = {};
      char letter = !word.empty() ? word.front() : value.front();
      std::string meant = letter == 'Y' || letter == 'N' ? name + " " + std::string(1, letter)
                                                         : name + " Y or " + name + " N";
      warn(name + " " + std::string(value) + " reads as " + flag.text + ", which is " +
           (flag.on ? "on" : "off") + "; write " + meant);
      return;
    }
    case ValueKind::Number: {
      const float value = settings_.*std::get<float Settings::*>(keyword.field);
      size_t space = line.find(' ');
      std::string_view text = space == std::string::npos ? std::string_view(line)
                                                         : std::string_view(line).substr(space + 1);
      if (!isWholeNumber(text)) {
        warn(name + ": \"" + std::string(trimmedBlanks(text)) + "\" is not a number; it reads as " +
             numberText(value));
      }
      if (keyword.name == "EXPIREDAYS") checkExpireDays(value);
      if (isColourKeyword(keyword.name)) {
        auto index = roundHalfEven(value);
        if (!index || *index < 0 || *index > 23) {
          warn(name + " " + numberText(value) + " is outside 0 to 23: it sets no colour");
        }
      }
      return;
    }
    case ValueKind::BoxType: {
      if (isKnownBoxType(boxTypeLetter(settings_.boxType))) return;
      warn(name + " " + std::string(afterKeyword(line, keyword)) +
           " is no box type: the entries get no box; use 1 to 6, U or T, with C to centre");
      return;
    }
    case ValueKind::Text: {
      if (keyword.name == "ARCHIVE" && archiveNamesNoFile(settings_)) {
        warn(
            "ARCHIVE names no file, so expired entries stay in the news file (they still leave "
            "the bulletin); write the archive's name, ARCHIVE OLDNEWS.TXT, or leave the line "
            "out");
        return;
      }
      // The SAUCE record holds twenty characters of each.
      constexpr size_t kRecordWidth = 20;
      if (keyword.name != "SAUCEAUTHOR" && keyword.name != "SAUCEGROUP") return;
      const std::string& value = settings_.*std::get<std::string Settings::*>(keyword.field);
      if (value.size() <= kRecordWidth) return;
      warn(name + " \"" + value + "\" is longer than the " + std::to_string(kRecordWidth) +
           " characters the SAUCE record holds: it reads as \"" + value.substr(0, kRecordWidth) +
           "\"");
      return;
    }
  }
}

void ConfigReader::checkExpireDays(float value) {
  // 0 is the way to leave it off, as DELENTRY 0 is; a number that is none
  // has its warning already.
  if (value == 0 || std::isnan(value)) return;
  const long long days = expireDayCount(settings_);
  if (value < 0) {
    warn("EXPIREDAYS " + fixedNumberText(value) +
         " is below 0, so it counts no days and no entry expires by it; write the days an entry "
         "stays, EXPIREDAYS 30");
  } else if (days < kMostExpireDays && value != static_cast<float>(days)) {
    warn("EXPIREDAYS " + fixedNumberText(value) + " counts whole days: it reads as " +
         std::to_string(days) + (days == 0 ? ", so no entry expires by it" : "") +
         "; write EXPIREDAYS " + std::to_string(days == 0 ? 1 : days));
  }
}

void ConfigReader::end() {
  const long long expireLine = lineOf("EXPIREDAYS");
  const long long delEntryLine = lineOf("DELENTRY");
  if (expireDayCount(settings_) == 0 || settings_.delEntry == 0 || delEntryLine == 0) return;
  warnings_.push_back({expireLine, "EXPIREDAYS " + std::to_string(expireDayCount(settings_)) +
                                       " counts the days an entry stays, so DELENTRY " +
                                       fixedNumberText(settings_.delEntry) + " (line " +
                                       std::to_string(delEntryLine) +
                                       ") is not used; leave one of them out"});
}

}  // namespace gazetron
