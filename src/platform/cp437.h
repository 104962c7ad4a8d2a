// Code page 437 shown as Unicode: what a terminal needs to draw the PC's
// characters, box pieces and control-byte glyphs included.
#pragma once

#include <string>
#include <string_view>

namespace gazetron {

// The UTF-8 form of one byte's glyph. 0x00 shows as a blank.
std::string_view cp437Glyph(unsigned char byte);
void appendCp437AsUtf8(std::string& out, std::string_view bytes);
std::string cp437ToUtf8(std::string_view bytes);

}  // namespace gazetron
