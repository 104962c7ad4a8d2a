// Code page 437 shown as Unicode: what a terminal needs to draw the PC's
// characters, box pieces and control-byte glyphs included.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gazetron {

// The UTF-8 form of one byte's glyph. 0x00 shows as a blank.
std::string_view cp437Glyph(unsigned char byte);
void appendCp437AsUtf8(std::string& out, std::string_view bytes);
std::string cp437ToUtf8(std::string_view bytes);

// The code point of one byte's glyph (U+0020 for 0x00 and 0x20).
char32_t cp437CodePoint(unsigned char byte);

// The byte whose glyph is `codePoint`: the table read backwards. A blank is
// 0x20 (not 0x00), U+00A0 is 0xFF; a code point that is no glyph (a C0
// control, say, or U+00E3) has none.
std::optional<unsigned char> cp437ByteOf(char32_t codePoint);

}  // namespace gazetron
