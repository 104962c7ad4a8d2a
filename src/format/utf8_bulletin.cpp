#include "format/utf8_bulletin.h"

#include <array>

#include "format/encoding.h"
#include "platform/cp437.h"

namespace gazetron {

namespace {

// The bytes that go out as they are: printable ASCII, and what a terminal
// obeys (NUL, bell, backspace, tab, line feed, form feed, CR, the DOS end
// of file and ESC) rather than shows.
constexpr std::array<bool, 256> kKept = [] {
  std::array<bool, 256> kept{};
  for (int b = 0x20; b < 0x7F; ++b) kept[b] = true;
  for (int b : {0x00, 0x07, 0x08, 0x09, 0x0A, 0x0C, 0x0D, 0x1A, 0x1B}) kept[b] = true;
  return kept;
}();

}  // namespace

void appendUtf8Bulletin(std::string& out, std::string_view ansi) {
  size_t at = 0;
  while (at < ansi.size()) {
    size_t run = at;
    while (run < ansi.size() && kKept[static_cast<unsigned char>(ansi[run])]) ++run;
    out.append(ansi, at, run - at);
    if (run == ansi.size()) break;
    out.append(cp437Glyph(static_cast<unsigned char>(ansi[run])));
    at = run + 1;
  }
}

std::string utf8Bulletin(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size() + ansi.size() / 2);
  appendUtf8Bulletin(out, ansi);
  return out;
}

std::optional<std::string> ansiFromUtf8Bulletin(std::string_view utf8) {
  std::string ansi;
  ansi.reserve(utf8.size());
  size_t at = 0;
  while (at < utf8.size()) {
    char32_t c = nextUtf8Character(utf8, at);
    if (c < 0x80) {
      ansi.push_back(static_cast<char>(c));
      continue;
    }
    // Bytes that are no UTF-8 come as the replacement character, which is
    // no glyph.
    std::optional<unsigned char> byte = cp437ByteOf(c);
    if (!byte) return std::nullopt;
    ansi.push_back(static_cast<char>(*byte));
  }
  return ansi;
}

}  // namespace gazetron
