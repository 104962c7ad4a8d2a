// The HTML bulletin: one self-contained page (inline CSS, no scripts, no
// fonts or files of its own, UTF-8) that shows the ANSI bulletin as a
// caller's 80-column PC terminal shows it. Pure: bytes in, bytes out.
//
// The bulletin is played on an emulated terminal, a row at a time:
// - 80 columns; a character written past column 80 goes to the start of
//   the next row, but only when it comes (a row of exactly 80 characters
//   and its CR LF make no empty row);
// - CR goes to column 1, LF one row down, ESC[nB n rows down (no more than
//   a 25-row screen) in the same column;
// - SGR sequences ESC[...m with 0 (reset), 1 (bold), 5 (blink), 7
//   (reverse), 22, 25, 27 (their ends), 30-37 and 39, 40-47 and 49, in any
//   combination; an empty parameter is 0. Bold shows as the bright form of
//   the foreground, blink as a blinking foreground (steady for a reader who
//   asks for reduced motion), and reverse swaps the two colours as the PC
//   does it: the colours trade places and bold brightens whichever shows
//   in front, so ESC[7;44m then ESC[1;33m is bright blue on brown;
// - every other sequence, and a sequence that breaks off, is skipped; a
//   byte that breaks one off counts on its own;
// - every other byte, control bytes included, shows as its CP437 glyph,
//   but the clear-screen bytes 0x02 0x0C at the very start show nothing.
//
// The page holds one <pre>: the terminal's area, exactly 80 columns of a
// monospace font on black, set on a page of another colour. Its text is the
// rows in order, each up to its last written cell, so selecting and copying
// it gives the bulletin's text line by line; runs of one colour share one
// <span>. Nothing from the bulletin or the title becomes markup.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen_size.h"

namespace gazetron {

// The page of one bulletin, written as the bulletin's bytes are fed in
// blocks cut anywhere. Holds one row of the terminal and a sequence that
// is still open, whatever the bulletin's length.
class HtmlBulletin {
 public:
  // `title` is CP437 text, shown as the page's title.
  explicit HtmlBulletin(std::string_view title);

  // Appends to `out` what the bytes fed so far make of the page.
  void feed(std::string_view ansi, std::string& out);
  // Appends the rest of the page: the last row and the closing tags. Call
  // once, after the last feed.
  void finish(std::string& out);

 private:
  enum class State { Text, Escape, EscapeIntermediate, Csi };
  // Where the bulletin stands towards the clear-screen bytes 0x02 0x0C.
  enum class Lead { AtStart, AfterFirstByte, Past };
  static constexpr int kMaxParameters = 16;

  // A cell's look: foreground 0-15 (the SGR 30-37 order, bright + 8),
  // background 0-7, blink.
  struct Look {
    std::uint8_t foreground = 7;
    std::uint8_t background = 0;
    bool blink = false;
    bool operator==(const Look&) const = default;
  };
  struct Cell {
    unsigned char byte = ' ';
    Look look;
  };

  void startPage(std::string& out);
  // Takes one byte; false when the byte broke off a sequence and is to be
  // taken again as text.
  bool take(unsigned char byte, std::string& out);
  void write(unsigned char byte, std::string& out);
  void leaveRow(std::string& out);
  void writeRow(std::string& out) const;
  void endSequence(unsigned char final, std::string& out);
  void selectGraphicRendition();
  Look shownLook() const;

  std::string head_;  // the page's start, until it is written
  bool started_ = false;
  Lead lead_ = Lead::AtStart;

  State state_ = State::Text;
  std::array<int, kMaxParameters> parameters_{};
  int parameterCount_ = 0;        // the open one included; may pass kMaxParameters by one
  bool ignoredSequence_ = false;  // a private or intermediate form

  // The graphic rendition as set, before reverse is applied.
  int foreground_ = 7;
  int background_ = 0;
  bool bold_ = false;
  bool blink_ = false;
  bool reverse_ = false;

  std::array<Cell, kScreenColumns> row_{};
  int rowLength_ = 0;  // the cells written, up to the last one
  int column_ = 0;
  bool wrapPending_ = false;    // a character went into column 80
  std::size_t breaksOwed_ = 0;  // row ends not yet written, before the next row
};

// The whole page of a whole bulletin.
std::string htmlBulletin(std::string_view ansi, std::string_view title);

}  // namespace gazetron
