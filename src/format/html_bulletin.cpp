#include "format/html_bulletin.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/cp437.h"

namespace gazetron {

namespace {

using Look = AnsiScreen::Look;

// The PC's sixteen colours, in the order of SGR 30-37 and then their
// bright forms, as VGA shows them.
constexpr const char* kPalette[16] = {"#000", "#a00", "#0a0", "#a50", "#00a", "#a0a",
                                      "#0aa", "#aaa", "#555", "#f55", "#5f5", "#ff5",
                                      "#55f", "#f5f", "#5ff", "#fff"};

// The page stands out from the terminal's black, so the grid can be found
// on a screenshot of it.
constexpr const char* kPageColour = "#2f4f6f";

// What one byte of the bulletin is in the page's text: its glyph or
// entity, of at most six bytes, and whether it stands in a cell of its own.
struct alignas(16) CellText {
  char text[8] = {};
  std::uint32_t size = 0;
  std::uint32_t ownCell = 0;
};

constexpr std::string_view kOwnCellStart = "<span class=\"g\">";
constexpr std::string_view kSpanEnd = "</span>";

// A glyph that a monospace font may lack: anything but ASCII, Latin-1, the
// box pieces and the shades.
bool mayBeMissing(char32_t codePoint) {
  return codePoint > 0xFF && (codePoint < 0x2500 || codePoint > 0x259F);
}

struct PageTables {
  std::array<CellText, 256> cells;
  std::array<std::string, 256> openings;  // a look's <span>, or nothing
};

void appendEscaped(std::string& out, unsigned char byte) {
  switch (byte) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += "&quot;";
      break;
    case '\'':
      out += "&#39;";
      break;
    default:
      if (byte >= 0x20 && byte < 0x7F) {
        out.push_back(static_cast<char>(byte));
      } else {
        out.append(cp437Glyph(byte));
      }
  }
}

PageTables buildPageTables() {
  PageTables t;
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    std::string text;
    appendEscaped(text, byte);
    CellText& cell = t.cells[static_cast<size_t>(b)];
    cell.size = static_cast<std::uint32_t>(text.size());
    std::memcpy(cell.text, text.data(), text.size());
    cell.ownCell = mayBeMissing(cp437CodePoint(byte)) ? 1 : 0;

    const auto look = static_cast<Look>(b);
    std::string classes;
    auto add = [&classes](char kind, int n) {
      if (!classes.empty()) classes += ' ';
      classes += kind;
      if (n >= 0) classes += std::to_string(n);
    };
    if (AnsiScreen::foregroundOf(look) != 7) add('f', AnsiScreen::foregroundOf(look));
    if (AnsiScreen::backgroundOf(look) != 0) add('b', AnsiScreen::backgroundOf(look));
    if (AnsiScreen::blinks(look)) add('k', -1);
    if (!classes.empty()) t.openings[static_cast<size_t>(b)] = "<span class=\"" + classes + "\">";
  }
  return t;
}

const PageTables& pageTables() {
  static const PageTables tables = buildPageTables();
  return tables;
}

// The terminal's font: 16.61 px, where a DejaVu Sans Mono cell is 10 px
// wide and its box pieces (1.164 em tall) fill a 19 px row (1.1439 em), so
// lines join from row to row and the grid is whole pixels; 25 rows are
// 28.6 em. On a screen narrower than the terminal the font shrinks to fit
// 80 columns in the page's width (48.4 em is 80 cells of the widest of the
// listed fonts, with room to spare): the width of the body where the
// browser knows container units, of the window less the margins and a
// scroll bar where it does not.
std::string styleSheet() {
  std::string css = "html{background:";
  css += kPageColour;
  css +=
      "}\n"
      "body{margin:0;padding:24px 8px;container-type:inline-size}\n"
      "pre{box-sizing:content-box;width:80ch;max-width:100%;min-height:28.6em;margin:0 auto;"
      "padding:0;overflow:hidden;background:#000;color:#aaa;"
      "font-family:\"DejaVu Sans Mono\",\"Liberation Mono\",Menlo,Consolas,\"Droid Sans Mono\","
      "\"Noto Sans Mono\",\"Roboto Mono\",\"Cousine\",\"Courier New\",monospace;"
      "font-size:min(16.61px,calc((100vw - 32px)/48.4));"
      "font-size:min(16.61px,calc(100cqw/48.4));line-height:1.1439;"
      "font-kerning:none;font-variant-ligatures:none;-webkit-text-size-adjust:none;"
      "text-size-adjust:none}\n";
  for (int n = 0; n < 16; ++n) {
    css += ".f" + std::to_string(n) + "{color:" + kPalette[n] + "}";
  }
  css += "\n";
  // A background fills the whole cell, not only the font's height.
  for (int n = 1; n < 8; ++n) {
    css += ".b" + std::to_string(n) + "{background:" + kPalette[n] + ";display:inline-block}";
  }
  css +=
      "\n"
      ".g{display:inline-block;width:1ch;height:1.1439em;overflow:hidden;vertical-align:top}\n"
      ".k{animation:k 1s step-end infinite}\n"
      "@keyframes k{50%{color:transparent}}\n"
      "@media (prefers-reduced-motion:reduce){.k{animation:none}}\n"
      "@media print{html{background:none;-webkit-print-color-adjust:exact;"
      "print-color-adjust:exact}body{padding:0}.k{animation:none}}\n";
  return css;
}

bool isBlank(unsigned char byte) { return byte == ' ' || byte == 0x00 || byte == 0xFF; }

// Whether eight bytes are all their own text in the page: printable ASCII
// that needs no entity.
bool isPlainText(const unsigned char* bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = kOnes * 0x80;
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  if ((word & kHighs) != 0) return false;
  auto anyZero = [](std::uint64_t w) { return (w - kOnes) & ~w & kHighs; };
  std::uint64_t special = ((word - kOnes * 0x20) & ~word & kHighs)  // below 0x20
                          | ((word + kOnes) & kHighs);              // 0x7F
  for (unsigned char c : {'&', '<', '>', '"', '\''}) special |= anyZero(word ^ (kOnes * c));
  return special == 0;
}

}  // namespace

HtmlPage::HtmlPage(std::string_view title) {
  head_ =
      "<!DOCTYPE html>\n"
      "<html lang=\"en\">\n"
      "<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">\n"
      "<title>";
  for (char c : title) appendEscaped(head_, static_cast<unsigned char>(c));
  head_ += "</title>\n<style>\n";
  head_ += styleSheet();
  // The line break after <pre> is dropped by every parser, so an empty
  // first row still counts.
  head_ += "</style>\n</head>\n<body>\n<pre>\n";
}

void HtmlPage::start(std::string& out) {
  if (started_) return;
  started_ = true;
  out += head_;
  head_.clear();
  head_.shrink_to_fit();
}

void HtmlPage::addRow(const AnsiScreen::Row& row, std::string& out) {
  start(out);
  if (row.length == 0) {
    ++breaksOwed_;
    return;
  }
  out.append(breaksOwed_, '\n');
  out.append(markup_.data(), markRow(row));
  breaksOwed_ = 1;
}

void HtmlPage::finish(std::string& out) {
  start(out);
  out += "</pre>\n</body>\n</html>\n";
}

HtmlBulletin::HtmlBulletin(std::string_view title) : page_(title) {}

void HtmlBulletin::feed(std::string_view ansi, std::string& out) {
  page_.start(out);
  out_ = &out;
  screen_.feed(ansi, *this);
  out_ = nullptr;
}

void HtmlBulletin::finish(std::string& out) {
  out_ = &out;
  screen_.finish(*this);
  out_ = nullptr;
  page_.finish(out);
}

void HtmlBulletin::takeRow(const AnsiScreen::Row& row) { page_.addRow(row, *out_); }

size_t HtmlPage::markRow(const AnsiScreen::Row& row) {
  const PageTables& tables = pageTables();
  const int length = row.length;
  const unsigned char* bytes = row.bytes.data();
  const Look* looks = row.looks.data();
  char* const start = markup_.data();
  char* at = start;

  auto writeRun = [&](Look look, int from, int to) {
    const std::string& opening = tables.openings[look];
    std::memcpy(at, opening.data(), opening.size());
    at += opening.size();
    // Eight cells of plain text at a time; otherwise eight cells of the
    // table's texts.
    for (int n = from; n < to;) {
      if (n + 8 <= to && isPlainText(bytes + n)) {
        std::memcpy(at, bytes + n, 8);
        at += 8;
        n += 8;
        continue;
      }
      for (const int stop = std::min(to, n + 8); n < stop; ++n) {
        const CellText& cell = tables.cells[bytes[n]];
        if (cell.ownCell != 0) [[unlikely]] {
          std::memcpy(at, kOwnCellStart.data(), kOwnCellStart.size());
          at += kOwnCellStart.size();
          std::memcpy(at, cell.text, sizeof cell.text);
          at += cell.size;
          std::memcpy(at, kSpanEnd.data(), kSpanEnd.size());
          at += kSpanEnd.size();
          continue;
        }
        std::memcpy(at, cell.text, sizeof cell.text);
        at += cell.size;
      }
    }
    if (!opening.empty()) {
      std::memcpy(at, kSpanEnd.data(), kSpanEnd.size());
      at += kSpanEnd.size();
    }
  };

  // A blank cell shows only its background, so it joins a run of any
  // foreground and blink on that background; a run of blanks alone shows
  // the plain foreground. A run ends where the background changes, or at
  // the first glyph of another look.
  auto blankLook = [](Look look) {
    return AnsiScreen::lookOf(7, AnsiScreen::backgroundOf(look), false);
  };
  if (length == 1 || std::memcmp(looks, looks + 1, static_cast<size_t>(length - 1)) == 0) {
    Look look = looks[0];
    if (look != blankLook(look)) {
      int n = 0;
      while (n < length && isBlank(bytes[n])) ++n;
      if (n == length) look = blankLook(look);
    }
    writeRun(look, 0, length);
    return static_cast<size_t>(at - start);
  }
  int from = 0;
  Look look = looks[0];
  bool settled = false;  // a glyph of the run has given it its look
  // The row a stretch of one look at a time.
  for (int n = 0; n < length;) {
    const Look stretchLook = looks[n];
    int end = n + 1;
    // Eight looks at a time, up to the first that differs.
    for (std::uint64_t differs = 0; end + 8 <= length && differs == 0;) {
      std::uint64_t word;
      std::memcpy(&word, looks + end, sizeof word);
      differs = word ^ (0x0101010101010101ULL * stretchLook);
      end += differs == 0 ? 8 : std::countr_zero(differs) / 8;
    }
    while (end < length && looks[end] == stretchLook) ++end;
    if (AnsiScreen::backgroundOf(stretchLook) != AnsiScreen::backgroundOf(look)) {
      writeRun(settled ? look : blankLook(look), from, n);
      from = n;
      look = stretchLook;
      settled = false;
    }
    if (!settled || stretchLook != look) {
      int glyph = n;
      while (glyph < end && isBlank(bytes[glyph])) ++glyph;
      if (glyph < end) {
        if (settled) {
          writeRun(look, from, glyph);
          from = glyph;
        }
        look = stretchLook;
        settled = true;
      }
    }
    n = end;
  }
  writeRun(settled ? look : blankLook(look), from, length);
  return static_cast<size_t>(at - start);
}

std::string htmlBulletin(std::string_view ansi, std::string_view title) {
  HtmlBulletin page(title);
  std::string out;
  out.reserve(ansi.size() * 2 + 4096);
  page.feed(ansi, out);
  page.finish(out);
  return out;
}

}  // namespace gazetron
