#include "format/encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/cp437.h"

namespace gazetron {

namespace {

// What a byte starts, after the table of well-formed sequences in the
// Unicode standard: how many continuation bytes follow, and the range the
// first of them must be in (the later ones are 0x80 to 0xBF). The narrow
// first ranges keep out overlong forms (E0, F0), surrogates (ED) and code
// points above U+10FFFF (F4).
struct Lead {
  int continuations;  // -1: the byte starts nothing
  unsigned char low;
  unsigned char high;
};

Lead leadOf(unsigned char byte) {
  if (byte < 0x80) return {0, 0, 0};
  if (byte < 0xC2) return {-1, 0, 0};
  if (byte < 0xE0) return {1, 0x80, 0xBF};
  if (byte == 0xE0) return {2, 0xA0, 0xBF};
  if (byte == 0xED) return {2, 0x80, 0x9F};
  if (byte < 0xF0) return {2, 0x80, 0xBF};
  if (byte == 0xF0) return {3, 0x90, 0xBF};
  if (byte < 0xF4) return {3, 0x80, 0xBF};
  if (byte == 0xF4) return {3, 0x80, 0x8F};
  return {-1, 0, 0};
}

bool isControlGlyphByte(unsigned char byte) {
  switch (byte) {
    case 0x07:
    case 0x08:
    case 0x09:
    case 0x0A:
    case 0x0C:
    case 0x0D:
    case 0x1A:
    case 0x1B:
      return true;
    default:
      return false;
  }
}

std::optional<unsigned char> cp437ForCharacter(char32_t c) {
  if (c < 0x80) return static_cast<unsigned char>(c);
  switch (c) {
    case 0x2018:  // the typographic single quotes
    case 0x2019:
    case 0x201A:
      return '\'';
    case 0x201C:  // the typographic double quotes
    case 0x201D:
    case 0x201E:
      return '"';
    case 0x2013:  // en and em dash, minus sign
    case 0x2014:
    case 0x2212:
      return '-';
    default:
      break;
  }
  std::optional<unsigned char> byte = cp437ByteOf(c);
  if (byte && isControlGlyphByte(*byte)) return std::nullopt;
  return byte;
}

}  // namespace

char32_t nextUtf8Character(std::string_view text, size_t& at) {
  unsigned char first = static_cast<unsigned char>(text[at++]);
  Lead lead = leadOf(first);
  if (lead.continuations == 0) return first;
  if (lead.continuations < 0) return kReplacementCharacter;
  char32_t c = first & (0x3F >> lead.continuations);
  unsigned char low = lead.low;
  unsigned char high = lead.high;
  for (int n = 0; n < lead.continuations; ++n) {
    if (at >= text.size()) return kReplacementCharacter;
    unsigned char next = static_cast<unsigned char>(text[at]);
    // The byte that breaks the sequence is left to start the next one.
    if (next < low || next > high) return kReplacementCharacter;
    c = c << 6 | (next & 0x3F);
    ++at;
    low = 0x80;
    high = 0xBF;
  }
  return c;
}

void Utf8Detector::feed(std::string_view block) {
  for (size_t i = 0; i < block.size() && seen_ < kByteOrderMark.size(); ++i, ++seen_) {
    if (head_ == seen_ && block[i] == kByteOrderMark[seen_]) ++head_;
  }
  if (!valid_) return;
  const char* at = block.data();
  const char* const end = at + block.size();
  while (at < end) {
    // Most of a file is ASCII: eight bytes at a time while none has its
    // high bit set.
    if (expected_ == 0) {
      while (end - at >= 8) {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        if ((word & 0x8080808080808080ull) != 0) break;
        at += 8;
      }
      if (at == end) break;
    }
    unsigned char byte = static_cast<unsigned char>(*at++);
    if (expected_ > 0) {
      if (byte < low_ || byte > high_) {
        valid_ = false;
        return;
      }
      --expected_;
      low_ = 0x80;
      high_ = 0xBF;
      continue;
    }
    if (byte < 0x80) continue;
    Lead lead = leadOf(byte);
    if (lead.continuations < 0) {
      valid_ = false;
      return;
    }
    multiByte_ = true;
    expected_ = lead.continuations;
    low_ = lead.low;
    high_ = lead.high;
  }
}

void Utf8Detector::feedAscii(size_t size) {
  // No ASCII byte is one of the mark's, or ends an open sequence.
  seen_ += std::min(size, kByteOrderMark.size() - std::min(seen_, kByteOrderMark.size()));
  if (size > 0 && expected_ > 0) valid_ = false;
}

FileEncoding Utf8Detector::result() const {
  return {valid_ && expected_ == 0 && multiByte_, head_ == kByteOrderMark.size(),
          !valid_ || multiByte_ || expected_ != 0};
}

FileEncoding detectEncoding(std::string_view wholeFile) {
  Utf8Detector detector;
  detector.feed(wholeFile);
  return detector.result();
}

Cp437Line utf8LineToCp437(std::string_view line) {
  Cp437Line converted;
  converted.text.reserve(line.size());
  size_t at = 0;
  while (at < line.size()) {
    char32_t c = nextUtf8Character(line, at);
    if (std::optional<unsigned char> byte = cp437ForCharacter(c)) {
      converted.text.push_back(static_cast<char>(*byte));
    } else {
      converted.unmapped.push_back({c, converted.text.size()});
      converted.text.push_back('?');
    }
  }
  return converted;
}

std::string_view withoutByteOrderMark(std::string_view firstLine) {
  if (firstLine.starts_with(kByteOrderMark)) firstLine.remove_prefix(kByteOrderMark.size());
  return firstLine;
}

Cp437Line utf8FileLineToCp437(std::string_view line, long long number,
                              const FileEncoding& encoding) {
  if (number == 1 && encoding.byteOrderMark) line = withoutByteOrderMark(line);
  return utf8LineToCp437(line);
}

size_t utf8FileLineToCp437At(std::string_view line, long long number, const FileEncoding& encoding,
                             char* out) {
  if (number == 1 && encoding.byteOrderMark) line = withoutByteOrderMark(line);
  char* const start = out;
  size_t at = 0;
  while (at < line.size()) {
    // Each byte is read before anything is written over it.
    char32_t c = nextUtf8Character(line, at);
    std::optional<unsigned char> byte = cp437ForCharacter(c);
    *out++ = static_cast<char>(byte ? *byte : '?');
  }
  return static_cast<size_t>(out - start);
}

}  // namespace gazetron
