#include "format/colour_markup.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "settings/numbers.h"
#include "settings/tables.h"
#include "support/escapes.h"
#include "support/visible.h"

namespace gazetron {
namespace {

using testing::visible;

#define RESET ESC "[0m"
#define BLINK ESC "[5m"

const FixedTables& tables() {
  static const FixedTables built = buildFixedTables();
  return built;
}

struct Converted {
  bool plainFailed = false;
  bool ansiFailed = false;
  std::string plain;  // the form, or the offending text when it failed
  std::string ansi;
};

Converted convert(std::string_view line, double colour) {
  Converted out;
  if (auto error = plainForm(line, out.plain)) {
    out.plainFailed = true;
    out.plain = error->offendingText;
    return out;
  }
  if (auto error = ansiForm(tables(), line, colour, out.ansi)) {
    out.ansiFailed = true;
    out.ansi = error->offendingText;
  }
  return out;
}

// Lines that convert: both forms, byte for byte.
TEST(ColourMarkupTest, WellFormedLinesGiveBothForms) {
  static const struct {
    const char* name;
    std::string line;
    double colour;
    std::string ansi;
    std::string plain;
  } cases[] = {
      {"no brace, closing braces kept", "a}b}", 7, "a}b}", "a}b}"},
      {"foreground 7, no blink", "{00070}", 7, RESET RESET, ""},
      {"background 1, foreground 14", "{01140}", 7, RESET ESC "[7;44m" ESC "[1;33m", ""},
      {"blinking keeps earlier attributes", "{00121}", 7, ESC "[1;31m" BLINK, ""},
      {"foreground 7 resets before the background", "{04071}", 7, RESET ESC "[7;41m" BLINK, ""},
      {"foreground 7 without blink: two resets first", "{0107 }", 7, RESET RESET ESC "[7;44m", ""},
      {"{0} with text colour 11", "{0}", 11, RESET ESC "[1;36m", ""},
      {"{0} with header colour 14", "{0}", 14, RESET ESC "[1;33m", ""},
      {"any five characters form a setting", "{hello}", 7, RESET ESC "[30m", ""},
      {"a second closing brace is text", "{00070}}", 7, RESET RESET "}", "}"},
      {"background -1 adds nothing", "{-1140}", 7, RESET ESC "[1;33m", ""},
      {"background 00 adds nothing", "{00140}", 7, RESET ESC "[1;33m", ""},
      {"background 7 is the last one", "{07010}", 7, RESET ESC "[7;47m" ESC "[34m", ""},
      {"foreground 23 is the last one", "{00230}", 7, RESET ESC "[7;47m", ""},
      {"blanks in fields are ignored", "{1 14 }", 7, RESET ESC "[7;44m" ESC "[1;33m", ""},
      {"background .5 picks entry 16 (half to even)", "{.5140}", 7, RESET ESC "[7;40m" ESC "[1;33m",
       ""},
      {"text around markers passes through", "A{01140}B{0}C", 3,
       "A" RESET ESC "[7;44m" ESC "[1;33m"
       "B" RESET ESC "[36m"
       "C",
       "ABC"},
      {"{0} after a setting is still its own reset", "{00121}x{0}", 11,
       ESC "[1;31m" BLINK "x" RESET ESC "[1;36m", "x"},
      {"text colour outside the table: the reset alone", "a{0}b", 24, "a" RESET "b", "ab"},
      {"negative text colour: the reset alone", "{0}", -1, RESET, ""},
      // Removing "{0}" joins "{" and "0}" into another "{0}", which goes
      // too; the ANSI pass then takes the seven bytes from that "{".
      {"{{0}0} with text colour 11", "{{0}0}", 11,
       RESET ESC "[30m"
                 "1;36m0}",
       ""},
      {"{{0}0} with no text colour", "{{0}0}", 99, RESET ESC "[30m", ""},
      {"NUL and 0xFF are text", std::string("\0{00070}\xFF", 9), 7,
       std::string("\0" RESET RESET "\xFF", 10), std::string("\0\xFF", 2)},
      {"NUL inside a setting", std::string("{\0\0\0\0\0}", 7), 7, RESET ESC "[30m", ""},
  };
  for (const auto& c : cases) {
    Converted out = convert(c.line, c.colour);
    ASSERT_FALSE(out.plainFailed) << c.name << ": " << visible(out.plain);
    ASSERT_FALSE(out.ansiFailed) << c.name << ": " << visible(out.ansi);
    EXPECT_EQ(visible(out.ansi), visible(c.ansi)) << c.name;
    EXPECT_EQ(visible(out.plain), visible(c.plain)) << c.name;
  }
}

// Malformed codes: which pass finds them and the exact offending text.
TEST(ColourMarkupTest, MalformedCodesGiveTheOffendingText) {
  enum Pass { Plain, Ansi };
  static const struct {
    const char* name;
    std::string line;
    Pass pass;
    std::string offending;
  } cases[] = {
      {"marker too short", "{hi}", Plain, "{hi}"},
      {"marker too long", "{000700}", Plain, "{000700}"},
      {"no closing brace", "ab{0007", Plain, "ab{0007"},
      {"{ as the last byte", "abc{", Plain, "abc{"},
      {"closing brace before the opening one", "x}{00070}", Plain, "x}{00070}"},
      {"stray brace left by an earlier marker", "{00070}}{00070}", Plain, "}{00070}"},
      {"earlier markers already removed", "{00070}x{hi}y", Plain, "x{hi}y"},
      {"every {0} removed first, also later ones", "{hi}x{0}y", Plain, "{hi}xy"},
      {"background 08", "ab{08070}cd", Ansi, "ab{08070}"},
      {"background 99", "{99070}", Ansi, "{99070}"},
      {"background after a setting and a {0}", "{01140}x{0}y{99070}z{0}", Ansi,
       RESET ESC "[7;44m" ESC "[1;33m"
                 "x" RESET ESC "[1;36m"
                 "y{99070}"},
      {"foreground 24", "a{00240}b", Ansi, "a{00240}"},
      {"foreground 99", "{00991}", Ansi, "{00991}"},
      {"foreground -1", "{00-10}", Ansi, "{00-10}"},
  };
  for (const auto& c : cases) {
    Converted out = convert(c.line, 11);
    if (c.pass == Plain) {
      ASSERT_TRUE(out.plainFailed) << c.name;
      EXPECT_EQ(visible(out.plain), visible(c.offending)) << c.name;
    } else {
      ASSERT_FALSE(out.plainFailed) << c.name << ": " << visible(out.plain);
      ASSERT_TRUE(out.ansiFailed) << c.name;
      EXPECT_EQ(visible(out.ansi), visible(c.offending)) << c.name;
    }
  }
}

TEST(ColourMarkupTest, TenThousandMarkersInOneLine) {
  std::string line, ansi;
  for (int i = 0; i < 10000; ++i) {
    line += "{01140}{0}";
    ansi += RESET ESC "[7;44m" ESC "[1;33m" RESET ESC "[0m";
  }
  Converted out = convert(line, 7);
  ASSERT_FALSE(out.plainFailed);
  ASSERT_FALSE(out.ansiFailed);
  EXPECT_EQ(out.plain, "");
  EXPECT_EQ(out.ansi, ansi);

  Converted braces = convert(std::string(10000, '{'), 7);
  EXPECT_TRUE(braces.plainFailed);
  EXPECT_EQ(braces.plain, std::string(10000, '{'));
}

// The steps taken literally, one search from the line's start and one
// replacement at a time: the program's one-pass conversion must agree.
struct Literal {
  bool failed = false;
  std::string text;
};

Literal literalPlain(std::string s) {
  if (s.find('{') == std::string::npos) return {false, s};
  for (size_t p; (p = s.find("{0}")) != std::string::npos;) s.erase(p, 3);
  for (size_t p; (p = s.find('{')) != std::string::npos;) {
    if (s.find('}') != p + 6) return {true, s};
    s.erase(p, 7);
  }
  return {false, s};
}

Literal literalAnsi(std::string s, double colour) {
  const FixedTables& t = tables();
  if (s.find('{') == std::string::npos) return {false, s};
  std::string reset = t.resetCode + std::string(colourSequence(t, colour));
  for (size_t p; (p = s.find("{0}")) != std::string::npos;) s.replace(p, 3, reset);
  for (size_t p; (p = s.find('{')) != std::string::npos;) {
    std::string setting = s.substr(p + 1, 5);
    float b = readNumberIgnoringBlanks(setting.substr(0, 2));
    float f = readNumberIgnoringBlanks(setting.size() > 2 ? setting.substr(2, 2) : "");
    bool blink = setting.size() == 5 && setting[4] == '1';
    auto fi = roundHalfEven(f);
    if (b >= 8 || !fi || *fi < 0 || *fi > 23) return {true, s.substr(0, p + 7)};
    std::string seq;
    if (b > 0) seq = colourSequence(t, b + 16);
    if (f == 7) {
      seq = t.colourTable[7] + seq;
    } else {
      seq += t.colourTable[static_cast<size_t>(*fi)];
    }
    seq = blink ? seq + t.blinkCode : t.resetCode + seq;
    s.replace(p, 7, seq);
  }
  return {false, s};
}

TEST(ColourMarkupTest, LinesOfAnyBytesFollowTheStepsLiterally) {
  static const std::vector<std::string> pieces = {"{",
                                                  "}",
                                                  "0",
                                                  "1",
                                                  "7",
                                                  "8",
                                                  " ",
                                                  "-",
                                                  ".",
                                                  "x",
                                                  std::string(1, '\0'),
                                                  "\xFF",
                                                  "{0}",
                                                  "{0",
                                                  "0}",
                                                  "{01140}",
                                                  "{00121}",
                                                  "{08070}",
                                                  "{00240}",
                                                  "{hello}",
                                                  "{{0}0}",
                                                  "{00114}",
                                                  "{07231}",
                                                  "{00 14}"};
  std::mt19937 random(1996);
  std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 12);
  int converted = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string line;
    for (int n = length(random); n > 0; --n) line += pieces[pick(random)];
    double colour = i % 5 == 0 ? 30 : i % 24;

    std::string plain, ansi;
    auto plainError = plainForm(line, plain);
    auto ansiError = ansiForm(tables(), line, colour, ansi);  // any line, no crash
    // Both forms at once, as the run takes them (in one pass where it can).
    ColourForms forms = colourForms(tables(), line, colour);
    ASSERT_EQ(forms.error.has_value(), plainError || ansiError) << visible(line);
    if (!forms.error) {
      ASSERT_EQ(visible(forms.plain), visible(plain)) << visible(line);
      ASSERT_EQ(visible(forms.ansi), visible(ansi)) << visible(line);
    }
    Literal expected = literalPlain(line);
    ASSERT_EQ(plainError.has_value(), expected.failed) << visible(line);
    ASSERT_EQ(visible(plainError ? plainError->offendingText : plain), visible(expected.text))
        << visible(line);
    if (plainError) continue;
    ++converted;
    Literal expectedAnsi = literalAnsi(line, colour);
    ASSERT_EQ(ansiError.has_value(), expectedAnsi.failed) << visible(line);
    ASSERT_EQ(visible(ansiError ? ansiError->offendingText : ansi), visible(expectedAnsi.text))
        << visible(line);
  }
  EXPECT_GT(converted, 1000);  // the sample reaches the ANSI pass often enough
}

// A long line is converted a piece at a time, cut where no code is cut:
// the pieces' forms are the line's, and the plain form's length is known
// before any is made.
TEST(ColourMarkupTest, APieceAtATimeGivesTheLinesForms) {
  static const std::vector<std::string> pieces = {"{0}", "{01140}", "{00071}", "text ",
                                                  "x",   "0",       "}",       "{0"};
  std::mt19937 random(2024);
  std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
  int simple = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string line;
    for (int n = i % 40; n > 0; --n) line += pieces[pick(random)];
    const LineColour colour(tables(), i % 24);
    std::string ansi(colour.ansiRoom(line.size()), '\0');
    std::string plain(line.size(), '\0');
    std::optional<LineColour::Sizes> whole = colour.convert(line, ansi.data(), plain.data());
    std::optional<size_t> plainSize = colour.plainSize(line);
    ASSERT_EQ(plainSize.has_value(), whole.has_value()) << visible(line);
    if (!whole) continue;
    ++simple;
    ansi.resize(whole->ansi);
    plain.resize(whole->plain);
    EXPECT_EQ(*plainSize, plain.size()) << visible(line);
    ColourForms forms = colourForms(tables(), line, i % 24);
    ASSERT_FALSE(forms.error) << visible(line);
    EXPECT_EQ(visible(ansi), visible(forms.ansi)) << visible(line);
    for (size_t most : {size_t{1}, size_t{7}, size_t{8}, size_t{10}, size_t{64}}) {
      std::string ansiPieces;
      std::string plainPieces;
      for (size_t at = 0; at < line.size();) {
        const size_t end = colour.pieceEnd(line, at, most);
        ASSERT_GT(end, at) << visible(line);
        const std::string_view piece = std::string_view(line).substr(at, end - at);
        std::string a(colour.ansiRoom(piece.size()), '\0');
        std::string p(piece.size(), '\0');
        std::optional<LineColour::Sizes> sizes = colour.convert(piece, a.data(), p.data());
        ASSERT_TRUE(sizes) << visible(line) << ", cut at " << at << " and " << end;
        ansiPieces.append(a, 0, sizes->ansi);
        plainPieces.append(p, 0, sizes->plain);
        at = end;
      }
      EXPECT_EQ(visible(ansiPieces), visible(ansi)) << visible(line) << ", pieces of " << most;
      EXPECT_EQ(visible(plainPieces), visible(plain)) << visible(line) << ", pieces of " << most;
    }
  }
  EXPECT_GT(simple, 300);
}

}  // namespace
}  // namespace gazetron
