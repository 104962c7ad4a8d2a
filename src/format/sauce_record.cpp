#include "format/sauce_record.h"

#include <algorithm>
#include <cstdio>

#include "platform/screen_size.h"
#include "settings/settings.h"

namespace gazetron {

namespace {

constexpr size_t kTitleWidth = 35;
constexpr size_t kNameWidth = 20;
constexpr size_t kFontWidth = 22;
constexpr unsigned char kCharacterData = 1;

// A character field: padded with blanks, never holding a control byte
// (least of all 0x1A, which ends the file for some readers).
void appendText(std::string& out, std::string_view text, size_t width) {
  text = trimmedBlanks(text).substr(0, width);
  for (char c : text) out.push_back(static_cast<unsigned char>(c) < 0x20 ? ' ' : c);
  out.append(width - text.size(), ' ');
}

void appendLittleEndian(std::string& out, std::uint64_t value, int bytes) {
  const std::uint64_t largest = (std::uint64_t{1} << (8 * bytes)) - 1;
  value = std::min(value, largest);
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

int clamped(int value, int largest) { return std::clamp(value, 0, largest); }

}  // namespace

void SauceTally::add(std::string_view bytes) {
  if (bytes.empty()) return;
  size_ += bytes.size();
  lineEnds_ += static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  lastByte_ = bytes.back();
}

std::string sauceRecord(const SauceFields& fields, const SauceTally& tally) {
  std::string out;
  out.reserve(kSauceLength);
  out.push_back('\x1A');
  out.append("SAUCE00");
  appendText(out, fields.title, kTitleWidth);
  appendText(out, fields.author, kNameWidth);
  appendText(out, fields.group, kNameWidth);
  char date[16];
  std::snprintf(date, sizeof date, "%04d%02d%02d", clamped(fields.date.year, 9999),
                clamped(fields.date.month, 99), clamped(fields.date.day, 99));
  out.append(date, 8);
  appendLittleEndian(out, tally.size(), 4);
  out.push_back(static_cast<char>(kCharacterData));
  out.push_back(static_cast<char>(fields.fileType));
  appendLittleEndian(out, kScreenColumns, 2);  // the width
  appendLittleEndian(out, tally.lines(), 2);
  appendLittleEndian(out, 0, 2);  // TInfo3 and TInfo4: not used for text
  appendLittleEndian(out, 0, 2);
  out.push_back('\0');  // no comment block
  out.push_back('\0');  // blinking, not the sixteen backgrounds; no letter spacing or aspect
  std::string_view font = "IBM VGA";
  out.append(font);
  out.append(kFontWidth - font.size(), '\0');
  return out;
}

}  // namespace gazetron
