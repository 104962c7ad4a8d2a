#include "format/html_bulletin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "support/escapes.h"
#include "support/visible.h"

namespace gazetron {
namespace {

using testing::visible;

std::string page(std::string_view ansi, std::string_view title = "News") {
  return htmlBulletin(ansi, title);
}

// The markup between <pre> and </pre>: one line a row.
std::string grid(const std::string& html) {
  const std::string open = "<pre>\n";
  size_t start = html.find(open);
  size_t end = html.find("</pre>");
  if (start == std::string::npos || end == std::string::npos || end < start) return "<no grid>";
  return html.substr(start + open.size(), end - start - open.size());
}

std::string unescaped(std::string_view text) {
  static const std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
  std::string out;
  for (size_t at = 0; at < text.size();) {
    bool matched = false;
    for (const auto& [entity, c] : kEntities) {
      if (text.substr(at, entity.size()) == entity) {
        out.push_back(c);
        at += entity.size();
        matched = true;
        break;
      }
    }
    if (!matched) out.push_back(text[at++]);
  }
  return out;
}

size_t characters(const std::string& utf8) {
  size_t count = 0;
  for (unsigned char c : utf8) count += (c & 0xC0) != 0x80;
  return count;
}

// A row's runs: the class of each span ("" for text outside one) and its
// text, unescaped. Any tag but a span of f, b and k classes is a fault.
using Runs = std::vector<std::pair<std::string, std::string>>;

// A glyph in a cell of its own, as the row's text: one character or one
// entity in a span of class g. Anything else in such a span is a fault.
constexpr std::string_view kOwnCell = "<span class=\"g\">";

std::string withoutOwnCells(std::string_view row) {
  std::string text;
  for (size_t at = 0; at < row.size();) {
    if (row.substr(at).starts_with(kOwnCell)) {
      size_t inside = at + kOwnCell.size();
      size_t close = row.find("</span>", inside);
      std::string_view glyph = row.substr(inside, close - inside);
      bool one = close != std::string_view::npos &&
                 (glyph.starts_with('&') ? glyph.ends_with(';') && glyph.size() <= 6
                                         : characters(std::string(glyph)) == 1 && glyph[0] != '<');
      if (!one) return "<bad own cell>" + std::string(row.substr(at));
      text += glyph;
      at = close + 7;
      continue;
    }
    text.push_back(row[at++]);
  }
  return text;
}

Runs runsOf(std::string_view markup) {
  const std::string plainMarkup = withoutOwnCells(markup);
  std::string_view row = plainMarkup;
  Runs runs;
  const std::string_view open = "<span class=\"";
  while (!row.empty()) {
    if (row.starts_with(open)) {
      size_t quote = row.find("\">", open.size());
      size_t close = row.find("</span>");
      if (quote == std::string_view::npos || close == std::string_view::npos || close < quote) {
        runs.push_back({"<bad span>", std::string(row)});
        return runs;
      }
      std::string classes(row.substr(open.size(), quote - open.size()));
      if (classes.find_first_not_of("fbk0123456789 ") != std::string::npos) classes = "<bad class>";
      runs.push_back({classes, unescaped(row.substr(quote + 2, close - quote - 2))});
      row.remove_prefix(close + 7);
      continue;
    }
    size_t tag = row.find('<');
    if (tag == 0) {
      runs.push_back({"<stray tag>", std::string(row)});
      return runs;
    }
    runs.push_back({"", unescaped(row.substr(0, tag))});
    row.remove_prefix(tag == std::string_view::npos ? row.size() : tag);
  }
  return runs;
}

std::vector<std::string> rowMarkup(const std::string& html) {
  std::vector<std::string> rows;
  std::string markup = grid(html);
  size_t at = 0;
  for (size_t end; (end = markup.find('\n', at)) != std::string::npos; at = end + 1) {
    rows.push_back(markup.substr(at, end - at));
  }
  rows.push_back(markup.substr(at));
  return rows;
}

// The rows as text, as selecting and copying the page gives them.
std::vector<std::string> textRows(const std::string& html) {
  std::vector<std::string> rows;
  for (const std::string& markup : rowMarkup(html)) {
    std::string text;
    for (const auto& run : runsOf(markup)) {
      EXPECT_EQ(run.first.find('<'), std::string::npos) << run.first << ": " << run.second;
      text += run.second;
    }
    rows.push_back(text);
  }
  return rows;
}

std::string joined(const std::vector<std::string>& rows) {
  std::string all;
  for (const std::string& row : rows) all += "[" + row + "]\n";
  return all;
}

// The page holds the rows a PC terminal leaves: those that scrolled off
// the screen, then the screen's own, each up to its last written cell.
TEST(HtmlBulletinTest, HoldsTheRowsOfAPcTerminal) {
  const std::string a80(80, 'A');
  std::string longBulletin;
  std::vector<std::string> longRows;
  for (int n = 0; n < 40; ++n) {
    longRows.push_back(std::string(static_cast<size_t>(n % 7), '-') + "x");
    longBulletin += longRows.back() + CRLF;
  }
  static const struct {
    const char* name;
    std::string ansi;
    std::vector<std::string> rows;
  } cases[] = {
      {"CR LF ends a row", "ab" CRLF "cd" CRLF, {"ab", "cd"}},
      {"a full row and its CR LF leave an empty row", a80 + CRLF "B", {a80, "", "B"}},
      {"a tab moves to the next stop", "a\tb", {"a       b"}},
      {"cursor moves and erasing",
       "line1" CRLF "line2" ESC "[1;3HX" ESC "[K" ESC "[2BY",
       {"liX", "line2", "   Y"}},
      {"2J clears the screen", "old" CRLF ESC "[2Jnew", {"new"}},
      {"the clear-screen bytes show nothing", "\x02\x0CHello" CRLF, {"Hello"}},
      {"empty rows at the start stay", CRLF CRLF "X", {"", "", "X"}},
      {"empty rows at the end go, scrolled off or not", "x" + std::string(60, '\n'), {"x"}},
      {"nothing at all", "", {""}},
      {"a long bulletin keeps the rows that scrolled off", longBulletin, longRows},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(joined(textRows(page(c.ansi))), joined(c.rows)) << c.name;
  }
}

// Glyphs a font may lack stand in cells of exactly one column; ASCII,
// Latin-1, the box pieces and the shades need none.
TEST(HtmlBulletinTest, GlyphsFontsMayLackStandInCellsOfTheirOwn) {
  static const struct {
    std::string ansi;
    std::string markup;
  } cases[] = {
      {"a\x01"
       "b",
       "a<span class=\"g\">\u263A</span>b"},
      {"\x03\x04\x05\x06\x0B\x0C\x0E\x0F\x12\x17\x1C\x7F",
       [] {
         std::string m;
         for (const char* g : {"\u2665", "\u2666", "\u2663", "\u2660", "\u2642", "\u2640", "\u266B",
                               "\u263C", "\u2195", "\u21A8", "\u221F", "\u2302"}) {
           m += "<span class=\"g\">" + std::string(g) + "</span>";
         }
         return m;
       }()},
      {"\xE0\x9E\xFE",
       "<span class=\"g\">\u03B1</span><span class=\"g\">\u20A7</span>"
       "<span class=\"g\">\u25A0</span>"},
      {"\xC9\xCD\xBB\xB0\xDB\x82\xAB\xFFz&",
       "\u2554\u2550\u2557\u2591\u2588\u00E9\u00BD\u00A0z&amp;"},
      {ESC "[1;33m\x02 x", "<span class=\"f11\"><span class=\"g\">\u263B</span> x</span>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(grid(page(c.ansi)), c.markup) << visible(c.ansi);
  }
}

// What one cell shows, as the classes of its span: f0-f15 the foreground
// (SGR 30-37 order, bright + 8), b1-b7 the background, k blinking; grey on
// black needs none. The expected looks are ansilove's.
TEST(HtmlBulletinTest, GraphicRenditionsGiveTheColoursAPcTerminalShows) {
  static const struct {
    const char* name;
    std::string ansi;
    std::string classes;
  } cases[] = {
      {"nothing set", "", ""},
      {"[30m", ESC "[30m", "f0"},
      {"[0;32m", ESC "[0;32m", "f2"},
      {"[33m", ESC "[33m", "f3"},
      {"[1;33m", ESC "[1;33m", "f11"},
      {"[1;37m", ESC "[1;37m", "f15"},
      {"[1;30m", ESC "[1;30m", "f8"},
      {"[41m", ESC "[41m", "b1"},
      {"reverse alone", ESC "[7m", "f0 b7"},
      {"[7;44m: blue on grey", ESC "[7;44m", "f4 b7"},
      {"[7;44m then [1;33m: bold brightens the front", ESC "[7;44m" ESC "[1;33m", "f12 b3"},
      {"the credit line", ESC "[7m" ESC "[7;44m" ESC "[1;37m", "f12 b7"},
      {"bold and reverse", ESC "[1;7m", "f8 b7"},
      {"reverse, bold, green on blue", ESC "[7;1;32;44m", "f12 b2"},
      {"[7;47m then [34m", ESC "[7;47m" ESC "[34m", "b4"},
      {"blink keeps the colour", ESC "[1;31m" ESC "[5m", "f9 k"},
      {"blink on a background", ESC "[41;5m", "b1 k"},
      {"{bbff1} form: blink after reverse", ESC "[0m" ESC "[7;41m" ESC "[5m", "f1 b7 k"},
      {"[0m resets everything", ESC "[1;5;7;31;42m" ESC "[0m", ""},
      {"[m is [0m", ESC "[1;31m" ESC "[m", ""},
      {"an empty parameter is 0", ESC "[1;;31m", "f1"},
      {"the ends of bold, blink, reverse", ESC "[1;5;7;31m" ESC "[22;25;27m", "f1"},
      {"default colours", ESC "[1;31;44m" ESC "[39;49m", "f15"},
      {"unknown parameters are ignored", ESC "[4;38;90;100;31m", "f1"},
      {"a parameter too large for any meaning", ESC "[1" + std::string(40, '0') + "31m", ""},
      {"the 16th parameter counts",
       ESC "[" +
           [] {
             std::string p;
             for (int n = 0; n < 15; ++n) p += "1;";
             return p;
           }() +
           "31m",
       "f9"},
      {"a 17th does not",
       ESC "[" +
           [] {
             std::string p;
             for (int n = 0; n < 16; ++n) p += "1;";
             return p;
           }() +
           "31m",
       "f15"},
      {"a private sequence sets nothing", ESC "[?31m", ""},
      {"one with an intermediate byte sets nothing", ESC "[31 m", ""},
  };
  for (const auto& c : cases) {
    Runs runs = runsOf(rowMarkup(page(c.ansi + "X"))[0]);
    ASSERT_EQ(runs.size(), 1u) << c.name;
    EXPECT_EQ(runs[0].first, c.classes) << c.name;
    EXPECT_EQ(runs[0].second, "X") << c.name;
  }
}

TEST(HtmlBulletinTest, RunsOfOneLookShareOneSpan) {
  static const struct {
    const char* name;
    std::string ansi;
    Runs runs;
  } cases[] = {
      {"sequences that change nothing",
       ESC "[1;33mAB " ESC "[0m" ESC "[1;33mCD",
       {{"f11", "AB CD"}}},
      {"a blank takes any foreground",
       ESC "[1;33mA" ESC "[0m " ESC "[1;34mB",
       {{"f11", "A "}, {"f12", "B"}}},
      {"blanks before a glyph join it", "  " ESC "[1;34m\xBA", {{"f12", "  \u2551"}}},
      {"blanks alone are plain", ESC "[1;34m   ", {{"", "   "}}},
      {"a blank keeps its background",
       "A" ESC "[44m " ESC "[0mB",
       {{"", "A"}, {"b4", " "}, {"", "B"}}},
      {"a blinking blank joins plain text", "A" ESC "[5m " ESC "[0mB", {{"", "A B"}}},
      {"a blinking cell, then a steady one of its colour",
       ESC "[1;33;5mA" ESC "[25mB",
       {{"f11 k", "A"}, {"f11", "B"}}},
      {"a steady cell, then a blinking one of its colour",
       ESC "[1;33mA" ESC "[5mB",
       {{"f11", "A"}, {"f11 k", "B"}}},
      {"cells never written are plain blanks", "A" ESC "[1BB" CRLF ESC "[1;31mC", {{"", "A"}}},
  };
  for (const auto& c : cases) {
    Runs runs = runsOf(rowMarkup(page(c.ansi))[0]);
    ASSERT_EQ(runs.size(), c.runs.size()) << c.name << ": " << grid(page(c.ansi));
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].first, c.runs[i].first) << c.name << ", run " << i;
      EXPECT_EQ(runs[i].second, c.runs[i].second) << c.name << ", run " << i;
    }
  }
  // A row starts its own spans.
  EXPECT_EQ(grid(page(ESC "[1;33mA" CRLF "B")),
            "<span class=\"f11\">A</span>\n<span class=\"f11\">B</span>");
}

// Nothing from the news file or the title becomes markup.
TEST(HtmlBulletinTest, TextAndTitleAreEscaped) {
  const std::string headline = "<script>alert(\"x\")</script> & 'quotes' <b>";
  const std::string html = page(ESC "[1;33m" + headline + CRLF, "<b>Board & \"Co\"'s</b>\x01");
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  EXPECT_NE(html.find("<title>&lt;b&gt;Board &amp; &quot;Co&quot;&#39;s&lt;/b&gt;\u263A</title>"),
            std::string::npos);
  std::vector<std::string> rows = textRows(html);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], headline);
}

TEST(HtmlBulletinTest, IsOneSelfContainedPage) {
  const std::string html = page(ESC "[5mBlink" CRLF);
  EXPECT_TRUE(html.starts_with(
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">\n"));
  EXPECT_TRUE(html.ends_with("</pre>\n</body>\n</html>\n"));
  for (const char* absent : {"<script", "<link", "<img", "url(", "@import", "@font-face", "//"}) {
    EXPECT_EQ(html.find(absent), std::string::npos) << absent;
  }
  EXPECT_EQ(html.find("<pre>"), html.rfind("<pre>"));
  // The terminal: 80 columns, at least 25 rows of 1.1439 em, centred, and
  // on a narrow screen a font that fits the width.
  for (const char* rule :
       {"width:80ch;max-width:100%;min-height:28.6em;margin:0 auto;", "line-height:1.1439;",
        "font-size:min(16.61px,calc(100cqw/48.4))", "container-type:inline-size",
        "\"DejaVu Sans Mono\",", "\"Droid Sans Mono\",", "monospace;",
        ".g{display:inline-block;width:1ch;height:1.1439em;overflow:hidden;vertical-align:top}",
        // Blinking, steady for those who ask for less motion and on paper,
        // which keeps the backgrounds.
        ".k{animation:k 1s step-end infinite}",
        "@media (prefers-reduced-motion:reduce){.k{animation:none}}",
        "@media print{html{background:none;-webkit-print-color-adjust:exact;"
        "print-color-adjust:exact}body{padding:0}.k{animation:none}}"}) {
    EXPECT_NE(html.find(rule), std::string::npos) << rule;
  }
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> splitRows(const std::string& bytes) {
  std::vector<std::string> rows;
  size_t at = 0;
  for (size_t end; (end = bytes.find(CRLF, at)) != std::string::npos; at = end + 2) {
    rows.push_back(bytes.substr(at, end - at));
  }
  if (at < bytes.size()) rows.push_back(bytes.substr(at));
  return rows;
}

// The plain bulletin's rows as a PC terminal shows them: a line of more
// than 80 characters takes more rows, and one that fills its last row
// leaves an empty row after it. The plain bulletin has a line of 80 blanks
// where the ANSI one moves the cursor down a row: both leave two rows.
std::vector<std::string> plainRows(std::string plain) {
  if (plain.starts_with("\x02\x0C")) plain.erase(0, 2);
  std::vector<std::string> rows;
  for (const std::string& line : splitRows(plain)) {
    if (line == std::string(80, ' ')) {
      rows.insert(rows.end(), {"", ""});
      continue;
    }
    for (size_t at = 0; at < line.size(); at += 80)
      rows.push_back(cp437ToUtf8(line.substr(at, 80)));
    if (line.size() % 80 == 0) rows.emplace_back();
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

// Boards whose two bulletins differ in their text by design.
const std::pair<const char*, const char*> kTextsDiffer[] = {
    {"delline_y", "the plain bulletin keeps the empty row under the credit line"},
    {"box_6_centred_numbered", "the number stands elsewhere in a centred box's ANSI row"},
    {"clrscreen_centred_page_and_utf8_bulletin",
     "the number stands elsewhere in a centred box's ANSI row"},
    {"sauce_record_both_bulletins", "the SAUCE records at their ends differ in size and type"},
    {"feed_of_the_shown_entries",
     "longer than the screen: the prompt's cursor-down meets the bottom row"},
};

bool textsDiffer(const std::string& board) {
  for (const auto& [name, why] : kTextsDiffer) {
    if (board == name) return true;
  }
  return false;
}

// Every golden board: the page of its ANSI bulletin reads as its plain
// bulletin (where their texts are the same), and feeding the bulletin in
// blocks of any size gives the same page.
TEST(HtmlBulletinTest, GoldenBulletinsReadAsTheirPlainBulletins) {
  namespace fs = std::filesystem;
  int boards = 0;
  int compared = 0;
  for (const auto& entry :
       fs::directory_iterator(fs::path(GAZETRON_SOURCE_DIR) / "tests" / "golden")) {
    if (!fs::exists(entry.path() / "NEWS.ANS")) continue;
    const std::string name = entry.path().filename().string();
    const std::string ansi = readFile(entry.path() / "NEWS.ANS");
    const std::string html = page(ansi, "Golden");
    if (!textsDiffer(name)) {
      EXPECT_EQ(joined(textRows(html)), joined(plainRows(readFile(entry.path() / "NEWS.ASC"))))
          << name;
      ++compared;
    }
    for (size_t block : {1, 2, 3, 7, 64, 4096}) {
      HtmlBulletin fed("Golden");
      std::string out;
      for (size_t at = 0; at < ansi.size(); at += block) {
        fed.feed(std::string_view(ansi).substr(at, block), out);
      }
      fed.finish(out);
      EXPECT_EQ(out, html) << name << ", blocks of " << block;
    }
    ++boards;
  }
  EXPECT_GT(boards, 10);
  EXPECT_EQ(compared, boards - static_cast<int>(std::size(kTextsDiffer)));
}

// Any bytes: the page stays well formed and no row passes 80 columns.
TEST(HtmlBulletinTest, AnyBytesMakeAWellFormedPage) {
  std::string bytes;
  unsigned state = 12345;
  for (int n = 0; n < 20000; ++n) {
    state = state * 1103515245 + 12345;
    unsigned pick = (state >> 16) % 8;
    static const char* kPieces[] = {"\x1b[", "\x1b", ";", "1", "m", "B", "\r\n", "\xC9"};
    if (pick < 6 && (state >> 8) % 3 == 0) {
      bytes += kPieces[pick];
    } else {
      bytes.push_back(static_cast<char>(state >> 24));
    }
  }
  const std::string html = page(bytes);
  ASSERT_TRUE(html.ends_with("</pre>\n</body>\n</html>\n"));
  for (const std::string& row : textRows(html)) EXPECT_LE(characters(row), 80u) << visible(row);
}

}  // namespace
}  // namespace gazetron
