#include "platform/dos_name_match.h"

namespace gazetron {

namespace {

char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (asciiUpper(a[i]) != asciiUpper(b[i])) return false;
  }
  return true;
}

std::string_view withoutTrailingSpaces(std::string_view part) {
  while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
  return part;
}

}  // namespace

std::string dosNamePart(std::string_view part) { return std::string(withoutTrailingSpaces(part)); }

std::string matchDosName(const std::string& part, const HasEntry& hasEntry,
                         const ForEachEntry& forEachEntry, const std::string& typed) {
  if (hasEntry(part)) return part;
  if (typed != part && sameIgnoringCase(typed, part) && hasEntry(typed)) return typed;
  std::string best;
  forEachEntry([&](std::string_view entry) {
    if (sameIgnoringCase(withoutTrailingSpaces(entry), part) && (best.empty() || entry < best)) {
      best = entry;
    }
  });
  return best;
}

}  // namespace gazetron
