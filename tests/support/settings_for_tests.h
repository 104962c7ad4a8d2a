// Settings as a test writes them: a flag's text decoded with the sense the
// keyword table gives it, and whole configurations taken line by line.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.h"

namespace gazetron::testing {

inline Flag flagOf(std::string_view keyword, std::string text) {
  for (const Keyword& k : keywordTable()) {
    if (k.name == keyword && k.kind == ValueKind::Flag) return decodeFlag(std::move(text), k.sense);
  }
  throw std::invalid_argument("not a flag keyword");
}

// The settings the lines give, completed with `homeDir`.
inline Settings settingsFrom(const std::vector<std::string>& lines,
                             const std::string& homeDir = {}) {
  Settings s;
  for (const auto& line : lines) applyLine(s, prepareLine(line));
  completeSettings(s, homeDir);
  return s;
}

}  // namespace gazetron::testing
