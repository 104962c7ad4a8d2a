// The HTML bulletin of any bytes. Input: one byte that sets the size of the
// blocks the bulletin is fed in, then the bulletin.
#include <cstdint>
#include <string>
#include <string_view>

#include "format/html_bulletin.h"
#include "fuzz_check.h"

namespace {

constexpr std::string_view kOwnCell = "<span class=\"g\">";

// Checks the markup of the grid: only spans of the page's classes, text
// escaped, a cell of its own holding one character, and no row of more
// than 80 characters.
void checkGrid(std::string_view grid) {
  size_t characters = 0;
  size_t ownCellAt = std::string_view::npos;  // the character count inside one
  for (size_t at = 0; at < grid.size();) {
    char c = grid[at];
    if (c == '<') {
      if (grid.substr(at, 7) == "</span>") {
        if (ownCellAt != std::string_view::npos) {
          FUZZ_CHECK(characters == ownCellAt + 1, "a cell of its own holds one character");
          ownCellAt = std::string_view::npos;
        }
        at += 7;
        continue;
      }
      if (grid.substr(at, kOwnCell.size()) == kOwnCell) {
        FUZZ_CHECK(ownCellAt == std::string_view::npos, "cells of their own do not nest");
        ownCellAt = characters;
        at += kOwnCell.size();
        continue;
      }
      FUZZ_CHECK(grid.substr(at, 13) == "<span class=\"", "only spans are markup");
      size_t end = grid.find("\">", at);
      FUZZ_CHECK(end != std::string_view::npos, "a span's tag is closed");
      std::string_view classes = grid.substr(at + 13, end - at - 13);
      FUZZ_CHECK(classes.find_first_not_of("fbk0123456789 ") == std::string_view::npos,
                 "a span has only the page's classes");
      at = end + 2;
      continue;
    }
    FUZZ_CHECK(c != '>' && c != '"' && c != '\'', "text is escaped");
    if (c == '\n') {
      FUZZ_CHECK(ownCellAt == std::string_view::npos, "a cell of its own is closed in its row");
      characters = 0;
    } else if (c == '&') {
      size_t end = grid.find(';', at);
      FUZZ_CHECK(end != std::string_view::npos && end - at <= 6, "an entity is whole");
      ++characters;
      at = end;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ++characters;
    }
    FUZZ_CHECK(characters <= 80, "a row holds at most 80 characters");
    ++at;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::string_view ansi(reinterpret_cast<const char*>(data) + 1, size - 1);
  size_t block = data[0] + 1u;

  const std::string whole = gazetron::htmlBulletin(ansi, ansi.substr(0, 40));
  gazetron::HtmlBulletin page(ansi.substr(0, 40));
  std::string fed;
  for (size_t at = 0; at < ansi.size(); at += block) page.feed(ansi.substr(at, block), fed);
  page.finish(fed);
  FUZZ_CHECK(fed == whole, "the page does not depend on the blocks it is fed in");

  FUZZ_CHECK(whole.starts_with("<!DOCTYPE html>\n"), "the page starts as HTML");
  FUZZ_CHECK(whole.ends_with("</pre>\n</body>\n</html>\n"), "the page is closed");
  // A cell is at most two spans of its own; the screen's 25 rows, even
  // erased to a colour, take a few kilobytes, and a row that scrolls off
  // takes one byte or more.
  FUZZ_CHECK(whole.size() <= 8192 + 64 * ansi.size(), "the page stays in proportion");
  size_t start = whole.find("<pre>\n") + 6;
  checkGrid(std::string_view(whole).substr(start, whole.rfind("</pre>") - start));
  return 0;
}
