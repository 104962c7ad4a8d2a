// The ANSI bulletin for terminals and board software that take UTF-8: each
// CP437 byte written as the UTF-8 character of its console glyph, the
// escape sequences and line ends kept. Bytes 0x20 to 0x7E and the bytes
// terminals obey as controls (0x00, 0x07, 0x08, 0x09, 0x0A, 0x0C, 0x0D,
// 0x1A, 0x1B) stay as they are; every other byte becomes its glyph (0x01
// a smiley, 0x7F a house, 0xCD a double rule). An escape sequence is ESC
// and printable ASCII, so it survives byte for byte. Pure.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gazetron {

// Appends the UTF-8 form of `ansi`. Each byte converts on its own, so a
// bulletin can be converted in blocks cut anywhere.
void appendUtf8Bulletin(std::string& out, std::string_view ansi);
std::string utf8Bulletin(std::string_view ansi);

// The ANSI bulletin back from its UTF-8 form: an ASCII character is its own
// byte, any other the byte whose glyph it is. Nothing when `utf8` holds
// bytes that are no UTF-8 or a character that is no CP437 glyph.
std::optional<std::string> ansiFromUtf8Bulletin(std::string_view utf8);

}  // namespace gazetron
