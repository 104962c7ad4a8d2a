// The ANSI bulletin for terminals and board software that take UTF-8: each
// CP437 byte written as the UTF-8 character of its console glyph, the
// escape sequences and line ends kept. Bytes 0x20 to 0x7E and the bytes
// terminals obey as controls (0x00, 0x07, 0x08, 0x09, 0x0A, 0x0C, 0x0D,
// 0x1A, 0x1B) stay as they are; every other byte becomes its glyph (0x01
// a smiley, 0x7F a house, 0xCD a double rule). An escape sequence is ESC
// and printable ASCII, so it survives byte for byte. The clear-screen
// bytes 0x02 0x0C at the very start become ESC[2J ESC[H, which a UTF-8
// terminal obeys as clearing its screen. Pure.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gazetron {

// The UTF-8 form of one bulletin, as its bytes are fed in blocks cut
// anywhere.
class Utf8Bulletin {
 public:
  // Appends to `out` what the bytes fed so far make of the UTF-8 form.
  void feed(std::string_view ansi, std::string& out);
  // Appends the rest; call once, after the last feed.
  void finish(std::string& out);

 private:
  // Where the bulletin stands towards the clear-screen bytes.
  enum class Lead { AtStart, AfterFirstByte, Past };
  Lead lead_ = Lead::AtStart;
};

// The UTF-8 form of a whole bulletin.
std::string utf8Bulletin(std::string_view ansi);

// The ANSI bulletin back from its UTF-8 form: an ASCII character is its own
// byte, any other the byte whose glyph it is, and ESC[2J ESC[H at the very
// start the clear-screen bytes. Nothing when `utf8` holds bytes that are no
// UTF-8 or a character that is no CP437 glyph.
std::optional<std::string> ansiFromUtf8Bulletin(std::string_view utf8);

}  // namespace gazetron
