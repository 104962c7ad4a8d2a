// What a caller's PC terminal makes of an ANSI bulletin: an 80 x 25 screen
// that the bulletin's bytes write on and move about, as ANSI.SYS and the
// terminal programs of the boards do it. Pure: bytes in, rows out.
//
// - A character goes where the cursor stands and moves it right. Writing
//   column 80 moves the cursor to the start of the next row at once, so a
//   row of exactly 80 characters and its CR LF leave an empty row.
// - CR goes to column 1, LF one row down in the same column. Below row 25
//   the screen scrolls up a row and its top row leaves it for good.
// - A tab moves to the next stop of every 8 columns (column 80 at most)
//   and writes nothing.
// - ESC[nA, nB, nC, nD move up, down, right and left, n cells (1 when n is
//   missing or 0), stopping at the screen's edges; ESC[r;cH and ESC[r;cf go
//   to row r, column c of the screen (1 when missing or 0; at most 25 and
//   80). ESC[s saves the cursor's place, ESC[u goes back to it (the top
//   left before any save).
// - ESC[J erases from the cursor to the screen's end, ESC[1J from its start
//   to the cursor, ESC[2J all of it and puts the cursor top left; ESC[K,
//   ESC[1K and ESC[2K do the same within the cursor's row. Erased cells are
//   blanks on the background colour of the moment.
// - SGR sequences ESC[...m with 0 (reset), 1 (bold), 5 (blink), 7
//   (reverse), 22, 25, 27 (their ends), 30-37 and 39, 40-47 and 49, in any
//   combination; an empty parameter is 0. Bold shows as the bright form of
//   the foreground, and reverse swaps the two colours as the PC does it:
//   the colours trade places and bold brightens whichever shows in front,
//   so ESC[7;44m then ESC[1;33m is bright blue on brown.
// - Every other sequence, and a sequence that breaks off, is skipped; a
//   byte that breaks one off counts on its own.
// - The clear-screen bytes 0x02 0x0C at the very start clear the screen.
// - Every other byte, control bytes included, is a character: the cell
//   shows its CP437 glyph.
//
// Rows go out as they become final, so the screen holds 25 rows whatever
// the bulletin's length.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/screen_size.h"

namespace gazetron {

class AnsiScreen {
 public:
  static constexpr int kColumns = kScreenColumns;
  static constexpr int kRows = kScreenRows;

  // A cell's look in one byte: the foreground 0-15 (the SGR 30-37 order,
  // bright + 8) in bits 0-3, the background 0-7 in bits 4-6, blinking in
  // bit 7.
  using Look = std::uint8_t;
  static constexpr Look kPlain = 7;  // light grey on black
  static constexpr int foregroundOf(Look look) { return look & 0x0F; }
  static constexpr int backgroundOf(Look look) { return (look >> 4) & 0x07; }
  static constexpr bool blinks(Look look) { return (look & 0x80) != 0; }
  static constexpr Look lookOf(int foreground, int background, bool blink) {
    return static_cast<Look>((foreground & 0x0F) | (background & 0x07) << 4 | (blink ? 0x80 : 0));
  }

  struct Row {
    std::array<unsigned char, kColumns> bytes;
    std::array<Look, kColumns> looks;
    // The cells up to the last one written; every cell past it is a blank
    // of the plain look.
    int length = 0;
  };

  // Takes the bulletin's rows in order, top to bottom, each once it is
  // final: as it scrolls off the screen, and at the end the screen's rows
  // down to the last one that holds a written cell.
  class RowSink {
   public:
    virtual void takeRow(const Row& row) = 0;

   protected:
    ~RowSink() = default;
  };

  AnsiScreen();

  // The bulletin's bytes, in blocks cut anywhere.
  void feed(std::string_view ansi, RowSink& rows);
  // The screen's rows; call once, after the last feed.
  void finish(RowSink& rows);

 private:
  enum class State { Text, Escape, EscapeIntermediate, Csi };
  // Where the bulletin stands towards the clear-screen bytes 0x02 0x0C.
  enum class Lead { AtStart, AfterFirstByte, Past };
  static constexpr int kMaxParameters = 16;

  Row& row(int screenRow) { return rows_[(top_ + screenRow) % kRows]; }
  void writeRun(const unsigned char* bytes, int count, RowSink& rows);
  void lineFeed(RowSink& rows);
  // Takes one byte of a sequence; false when the byte broke the sequence
  // off and is to be taken again as text.
  bool takeInSequence(unsigned char byte);
  void takeParameterByte(unsigned char byte);  // a digit or ';'
  void readParameters(const unsigned char* bytes, size_t count);
  void endSequence(unsigned char final);
  int parameter(int n) const;
  int count() const;  // the first parameter as a count: at least 1
  void selectGraphicRendition();
  void erase(Row& row, int from, int to);
  void eraseInDisplay(int part);
  void eraseInRow(int part);

  std::array<Row, kRows> rows_;
  int top_ = 0;  // where the screen's first row is in rows_
  int cursorRow_ = 0;
  int column_ = 0;
  int savedRow_ = 0;
  int savedColumn_ = 0;
  Lead lead_ = Lead::AtStart;

  State state_ = State::Text;
  std::array<int, kMaxParameters> parameters_{};
  int parameterCount_ = 0;        // the open one included; may pass kMaxParameters by one
  bool ignoredSequence_ = false;  // a private or intermediate form

  // The graphic rendition as set, before reverse is applied, and the look
  // it gives.
  int foreground_ = 7;
  int background_ = 0;
  bool bold_ = false;
  bool blink_ = false;
  bool reverse_ = false;
  Look look_ = kPlain;
};

}  // namespace gazetron
