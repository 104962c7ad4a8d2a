// The SAUCE record that ANSI-art tools and board software read at the end
// of a display file: the DOS end-of-file byte 0x1A, then 128 bytes naming
// the file's title, author, group and date, its size, its kind (character
// data, ANSi or ASCII), its width and number of lines, the blink mode and
// the font. Pure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/calendar_date.h"

namespace gazetron {

// The end-of-file byte and the record.
inline constexpr size_t kSauceLength = 1 + 128;

struct SauceFields {
  enum class FileType : unsigned char { Ascii = 0, Ansi = 1 };
  // CP437. Blanks at their ends do not count, control bytes become blanks,
  // and each is cut to its field (35, 20 and 20 characters).
  std::string_view title;
  std::string_view author;
  std::string_view group;
  CalendarDate date;
  FileType fileType = FileType::Ansi;
};

// The bytes a file written so far counts for its record: its size, and its
// lines (each LF ends one; a last line without a line end counts too).
class SauceTally {
 public:
  void add(std::string_view bytes);
  // Counts from nothing again.
  void reset() {
    size_ = 0;
    lineEnds_ = 0;
    lastByte_ = 0;
  }
  std::uint64_t size() const { return size_; }
  std::uint64_t lines() const { return lineEnds_ + (lastByte_ != '\n' && size_ > 0 ? 1 : 0); }

 private:
  std::uint64_t size_ = 0;
  std::uint64_t lineEnds_ = 0;
  char lastByte_ = 0;
};

// The record for a file that `tally` counted, 80 columns wide, in the IBM
// VGA font with blinking on. A size or number of lines too large for its
// field is written as the field's largest value.
std::string sauceRecord(const SauceFields& fields, const SauceTally& tally);

}  // namespace gazetron
