#include "format/utf8_bulletin.h"

#include <array>
#include <cstring>

#include "format/encoding.h"
#include "platform/cp437.h"

namespace gazetron {

namespace {

constexpr std::string_view kClearScreen = "\x02\x0C";
constexpr std::string_view kClearScreenUtf8 = "\x1B[2J\x1B[H";

// Each byte's UTF-8 form: printable ASCII, and what a terminal obeys (NUL,
// bell, backspace, tab, line feed, form feed, CR, the DOS end of file and
// ESC) rather than shows, go out as they are; every other byte as its
// glyph.
struct Utf8Of {
  char bytes[4] = {};
  unsigned char size = 0;
};

std::array<Utf8Of, 256> buildUtf8Table() {
  std::array<Utf8Of, 256> table{};
  for (int b = 0; b < 256; ++b) {
    Utf8Of& entry = table[static_cast<size_t>(b)];
    const bool kept = (b >= 0x20 && b < 0x7F) || b == 0x00 || b == 0x07 || b == 0x08 || b == 0x09 ||
                      b == 0x0A || b == 0x0C || b == 0x0D || b == 0x1A || b == 0x1B;
    if (kept) {
      entry.bytes[0] = static_cast<char>(b);
      entry.size = 1;
    } else {
      std::string_view glyph = cp437Glyph(static_cast<unsigned char>(b));
      std::memcpy(entry.bytes, glyph.data(), glyph.size());
      entry.size = static_cast<unsigned char>(glyph.size());
    }
  }
  return table;
}

const std::array<Utf8Of, 256>& utf8Table() {
  static const std::array<Utf8Of, 256> table = buildUtf8Table();
  return table;
}

// A glyph is at most three bytes; each step writes four.
void appendConverted(std::string& out, std::string_view ansi) {
  if (ansi.empty()) return;
  const std::array<Utf8Of, 256>& table = utf8Table();
  const size_t start = out.size();
  out.resize(start + 3 * ansi.size() + 1);
  char* to = out.data() + start;
  for (char c : ansi) {
    const Utf8Of& entry = table[static_cast<unsigned char>(c)];
    std::memcpy(to, entry.bytes, 4);
    to += entry.size;
  }
  out.resize(static_cast<size_t>(to - out.data()));
}

}  // namespace

void Utf8Bulletin::feed(std::string_view ansi, std::string& out) {
  while (lead_ != Lead::Past && !ansi.empty()) {
    if (lead_ == Lead::AtStart) {
      if (ansi.front() != kClearScreen[0]) {
        lead_ = Lead::Past;
        break;
      }
      lead_ = Lead::AfterFirstByte;
      ansi.remove_prefix(1);
      continue;
    }
    lead_ = Lead::Past;
    if (ansi.front() == kClearScreen[1]) {
      out.append(kClearScreenUtf8);
      ansi.remove_prefix(1);
    } else {
      appendConverted(out, kClearScreen.substr(0, 1));
    }
  }
  appendConverted(out, ansi);
}

void Utf8Bulletin::finish(std::string& out) {
  if (lead_ == Lead::AfterFirstByte) appendConverted(out, kClearScreen.substr(0, 1));
  lead_ = Lead::Past;
}

std::string utf8Bulletin(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size() + ansi.size() / 2);
  Utf8Bulletin bulletin;
  bulletin.feed(ansi, out);
  bulletin.finish(out);
  return out;
}

std::optional<std::string> ansiFromUtf8Bulletin(std::string_view utf8) {
  std::string ansi;
  ansi.reserve(utf8.size());
  if (utf8.starts_with(kClearScreenUtf8)) {
    ansi.append(kClearScreen);
    utf8.remove_prefix(kClearScreenUtf8.size());
  }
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
