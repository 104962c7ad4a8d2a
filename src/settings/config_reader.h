// The configuration file's lines taken one by one, as a run reads them,
// with what an operator should hear about each: a line that names no
// keyword (and the keyword it was probably meant to be), a flag written as a
// word, a number that does not read as one, a colour outside the table, an
// unknown box type, a keyword given twice, an EXPIREDAYS that counts no
// whole days or stands beside DELENTRY, an ARCHIVE that names no file. Warnings change nothing: the
// settings are exactly what the lines give.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.h"

namespace gazetron {

struct ConfigWarning {
  long long lineNumber = 0;  // from 1
  std::string text;          // CP437, as the line was prepared (upper case)
};

class ConfigReader {
 public:
  // `settings` must outlive the reader.
  explicit ConfigReader(Settings& settings) : settings_(settings) {}

  // The next line of the file, without its line end.
  void take(std::string_view line);
  // After the last line: what only the whole file shows (EXPIREDAYS with
  // DELENTRY).
  void end();

  const std::vector<ConfigWarning>& warnings() const { return warnings_; }
  // The number of the line whose value counts for a keyword; 0 when the
  // file has none.
  long long lineOf(std::string_view keyword) const;

 private:
  void warn(std::string text) { warnings_.push_back({lineNumber_, std::move(text)}); }
  void checkValue(const Keyword& keyword, const std::string& line);
  void checkExpireDays(float value);

  Settings& settings_;
  long long lineNumber_ = 0;
  std::map<std::string_view, long long> lines_;
  std::vector<ConfigWarning> warnings_;
};

// The keyword a word was most likely meant to be: one at most two edits
// (a letter added, left out, changed, or two swapped) away, the closest
// first; empty when none is that close.
std::string_view nearestKeyword(std::string_view word);

}  // namespace gazetron
