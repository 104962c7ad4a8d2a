// News files and configurations typed in UTF-8. A file that is valid UTF-8
// all through and holds at least one multi-byte sequence is read as UTF-8:
// each line is turned into the code page 437 bytes the rest of the program
// works in. Any other file is read byte for byte, as CP437. Pure: the
// caller reads the file and feeds the bytes in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace gazetron {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// What stands in for bytes that are no UTF-8, where a character is wanted.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The character that starts at byte `at` of `text`, with `at` moved past
// it; `at` must be below text.size(). Only well-formed sequences count: an
// overlong form, a surrogate, a code point above U+10FFFF, a stray
// continuation byte or a sequence cut short is kReplacementCharacter,
// taking the bytes of its longest well-formed beginning (at least one).
char32_t nextUtf8Character(std::string_view text, size_t& at);

// How a whole file is to be read.
struct FileEncoding {
  bool utf8 = false;           // valid UTF-8 with at least one multi-byte sequence
  bool byteOrderMark = false;  // the file's first three bytes are kByteOrderMark
  bool highBytes = false;      // a byte above 0x7F, UTF-8 or not
};

// Finds a file's FileEncoding from its bytes, fed in blocks of any size:
// a sequence may be cut between two blocks. Holds a few bytes of state and
// stops looking at the bytes once the file cannot be UTF-8.
class Utf8Detector {
 public:
  void feed(std::string_view block);
  // The same for a block of `size` bytes known to be ASCII alone, without
  // looking at them.
  void feedAscii(size_t size);
  // The verdict on every byte fed so far, taken as the whole file: a
  // sequence still open at the end makes it no UTF-8.
  FileEncoding result() const;

 private:
  bool valid_ = true;
  bool multiByte_ = false;
  int expected_ = 0;          // continuation bytes still to come in the open sequence
  unsigned char low_ = 0x80;  // the range the next continuation byte must be in
  unsigned char high_ = 0xBF;
  size_t head_ = 0;  // how many of the first three bytes matched the mark
  size_t seen_ = 0;  // bytes fed so far, counted up to three
};

FileEncoding detectEncoding(std::string_view wholeFile);

// A character of a UTF-8 line that code page 437 cannot show: it became "?".
struct UnmappedCharacter {
  char32_t codePoint;  // kReplacementCharacter for bytes that are no UTF-8
  size_t index;        // characters before it in the line: where its "?" stands
};

struct Cp437Line {
  std::string text;
  std::vector<UnmappedCharacter> unmapped;  // in the order of the line
};

// One line of a UTF-8 file (without its line end) as CP437 bytes. ASCII
// stays as it is, a tab included. Every other character becomes the byte
// whose console glyph it is (U+263A 0x01, U+2302 0x7F, U+2550 0xCD, U+00A0
// 0xFF), except the glyphs of the bytes terminals obey as controls (0x07,
// 0x08, 0x09, 0x0A, 0x0C, 0x0D, 0x1A, 0x1B), which would act instead of
// showing. Typographic quotes become ' and ", dashes and the minus sign -.
// Anything else is "?" and listed in `unmapped`, bytes that are no UTF-8
// too, so a line of any bytes converts.
Cp437Line utf8LineToCp437(std::string_view line);

// The first line of a UTF-8 file without its byte-order mark, if it has one.
std::string_view withoutByteOrderMark(std::string_view firstLine);

// Line `number` (from 1) of a UTF-8 file read as `encoding` says: line 1
// without the file's byte-order mark.
Cp437Line utf8FileLineToCp437(std::string_view line, long long number,
                              const FileEncoding& encoding);

// The text of utf8FileLineToCp437, without the list, written at `out`: in
// place of the line itself or anywhere before it, since every character
// takes one byte or more and becomes one. Returns the text's length.
size_t utf8FileLineToCp437At(std::string_view line, long long number, const FileEncoding& encoding,
                             char* out);

}  // namespace gazetron
