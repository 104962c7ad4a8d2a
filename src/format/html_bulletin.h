// The HTML bulletin: one self-contained page (inline CSS, no scripts, no
// fonts or files of its own, UTF-8) that shows the ANSI bulletin as a
// caller's 80-column PC terminal shows it. Pure: bytes in, bytes out.
//
// The bulletin is played on an AnsiScreen, and the page holds its rows:
// those that scrolled off the screen, then the screen's own down to the
// last one written. They stand in one <pre>, the terminal: exactly 80
// columns of a monospace font on black, at least 25 rows high, centred on
// the page and scaled down to fit a screen narrower than 80 columns (never
// scrolling sideways). Each row goes up to its last written cell, so
// selecting and copying the page gives the bulletin's text line by line;
// runs of one look share one <span>. Bold shows as bright, blinking text
// blinks (steady for a reader who asks for reduced motion, and on paper),
// and printing keeps the backgrounds. A glyph outside the box pieces, the
// shades and Latin-1 stands in a cell of exactly one column, so a font that
// lacks it cannot shift the rest of its row. Nothing from the bulletin or
// the title becomes markup.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "format/ansi_screen.h"

namespace gazetron {

// The page's markup of the rows an AnsiScreen gives, in their order: the
// page's head, each row, the page's end.
class HtmlPage {
 public:
  static constexpr int kColumns = AnsiScreen::kColumns;

  // `title` is CP437 text, shown as the page's title.
  explicit HtmlPage(std::string_view title);

  // Appends the page's head, the first time only.
  void start(std::string& out);
  // Appends a row, the head first if it has not gone yet.
  void addRow(const AnsiScreen::Row& row, std::string& out);
  // Appends the end of the page (the head first if it has not gone yet).
  // Once, after the last row.
  void finish(std::string& out);

 private:
  // The row's markup into markup_; returns its length.
  size_t markRow(const AnsiScreen::Row& row);

  std::string head_;  // the page's start, until it is written
  bool started_ = false;
  size_t breaksOwed_ = 0;  // row ends not yet written, before the next row
  // One row's markup at its longest: every cell a glyph in a cell of its
  // own, in a span of its own.
  std::array<char, kColumns * 64> markup_;
};

// The page of one bulletin, written as the bulletin's bytes are fed in
// blocks cut anywhere. Holds the 25 rows of the screen, whatever the
// bulletin's length.
class HtmlBulletin : private AnsiScreen::RowSink {
 public:
  static constexpr int kColumns = AnsiScreen::kColumns;

  // `title` is CP437 text, shown as the page's title.
  explicit HtmlBulletin(std::string_view title);

  // Appends to `out` what the bytes fed so far make of the page.
  void feed(std::string_view ansi, std::string& out);
  // Appends the rest of the page: the screen's rows and the closing tags.
  // Call once, after the last feed.
  void finish(std::string& out);

 private:
  void takeRow(const AnsiScreen::Row& row) override;

  AnsiScreen screen_;
  HtmlPage page_;
  std::string* out_ = nullptr;  // where rows go, during feed and finish
};

// The whole page of a whole bulletin.
std::string htmlBulletin(std::string_view ansi, std::string_view title);

}  // namespace gazetron
