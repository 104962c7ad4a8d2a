#include "format/encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "support/visible.h"

namespace gazetron {
namespace {

using testing::visible;

#define BOM "\xEF\xBB\xBF"

struct DetectCase {
  const char* name;
  std::string file;
  bool utf8;
  bool byteOrderMark;
};

const DetectCase kDetectCases[] = {
    {"empty file", "", false, false},
    {"ASCII only", "12-Nov-96\r\nPlain news\r\n---\r\n", false, false},
    {"CP437 box bytes", "\xC9\xCD\xCD\xBB\r\n\xBA news \xBA\r\n", false, false},
    {"CP437 accents (0x82 is no lead byte)", "caf\x82 cr\x8Ame\r\n", false, false},
    {"UTF-8 accents and typographic quotes", "caf\xC3\xA9 \xE2\x80\x9Cnews\xE2\x80\x9D\r\n", true,
     false},
    {"UTF-8 with a byte-order mark", BOM "caf\xC3\xA9\r\n", true, true},
    {"a byte-order mark and ASCII", BOM "news\r\n", true, true},
    {"a character CP437 lacks (euro sign)", "price: 5 \xE2\x82\xAC\r\n", true, false},
    {"four-byte sequence (U+1F600)", "smile \xF0\x9F\x98\x80\r\n", true, false},
    {"highest code point U+10FFFF", "\xF4\x8F\xBF\xBF", true, false},
    {"almost UTF-8, one CP437 byte", "caf\xC3\xA9 and caf\x82\r\n", false, false},
    {"almost UTF-8, 0xFF at the end", "caf\xC3\xA9\r\n\xFF", false, false},
    {"overlong two-byte slash", "caf\xC3\xA9 \xC0\xAF", false, false},
    {"overlong three-byte form", "caf\xC3\xA9 \xE0\x80\xAF", false, false},
    {"overlong four-byte form", "caf\xC3\xA9 \xF0\x80\x80\xAF", false, false},
    {"surrogate U+D800", "caf\xC3\xA9 \xED\xA0\x80", false, false},
    {"above U+10FFFF", "caf\xC3\xA9 \xF4\x90\x80\x80", false, false},
    {"lead byte above 0xF4", "\xF5\x80\x80\x80", false, false},
    {"sequence cut short at the end", "caf\xC3", false, false},
    {"sequence cut short by ASCII", "\xE2\x82 euro", false, false},
    {"half a byte-order mark", "\xEF\xBB", false, false},
    {"CP437 file that starts like a mark", BOM "\xC9\xCD\xBB", false, true},
    {"a mark after the first bytes is no mark", "news" BOM "caf\xC3\xA9", true, false},
};

// Every case fed whole, in two blocks cut at every byte, and a byte at a
// time: a sequence cut between blocks reads as if it were whole.
TEST(Utf8DetectorTest, GivesTheSameVerdictHoweverTheFileIsCut) {
  for (const DetectCase& c : kDetectCases) {
    FileEncoding whole = detectEncoding(c.file);
    EXPECT_EQ(whole.utf8, c.utf8) << c.name;
    EXPECT_EQ(whole.byteOrderMark, c.byteOrderMark) << c.name;
    for (size_t cut = 0; cut <= c.file.size(); ++cut) {
      Utf8Detector detector;
      detector.feed(std::string_view(c.file).substr(0, cut));
      detector.feed(std::string_view(c.file).substr(cut));
      FileEncoding split = detector.result();
      EXPECT_EQ(split.utf8, c.utf8) << c.name << ", cut at " << cut;
      EXPECT_EQ(split.byteOrderMark, c.byteOrderMark) << c.name << ", cut at " << cut;
    }
    Utf8Detector bytewise;
    for (char byte : c.file) bytewise.feed(std::string_view(&byte, 1));
    EXPECT_EQ(bytewise.result().utf8, c.utf8) << c.name << ", byte by byte";
    EXPECT_EQ(bytewise.result().byteOrderMark, c.byteOrderMark) << c.name << ", byte by byte";
    // As the news file's first pass feeds it: blocks of ASCII alone are
    // only counted.
    Utf8Detector counted;
    for (char byte : c.file) {
      if (static_cast<unsigned char>(byte) < 0x80) {
        counted.feedAscii(1);
      } else {
        counted.feed(std::string_view(&byte, 1));
      }
    }
    EXPECT_EQ(counted.result().utf8, c.utf8) << c.name << ", ASCII counted";
    EXPECT_EQ(counted.result().byteOrderMark, c.byteOrderMark) << c.name << ", ASCII counted";
  }
}

TEST(Utf8DetectorTest, AnEmptyBlockChangesNothing) {
  Utf8Detector detector;
  detector.feed("\xE2\x82");
  detector.feed("");
  detector.feed("\xAC");
  EXPECT_TRUE(detector.result().utf8);
}

struct ConvertCase {
  const char* name;
  std::string line;
  std::string cp437;
  std::vector<UnmappedCharacter> unmapped;
};

TEST(Utf8LineToCp437Test, ConvertsByTheTableAndListsWhatItCannotShow) {
  const ConvertCase cases[] = {
      {"ASCII stays, a tab and NUL too",
       std::string("News\t<b> & {01140}") + '\0' + "~",
       std::string("News\t<b> & {01140}") + '\0' + "~",
       {}},
      {"accents", "caf\xC3\xA9 \xC3\x84rger na\xC3\xAFve", "caf\x82 \x8Erger na\x8Bve", {}},
      {"typographic quotes",
       "\xE2\x80\x9C"
       "a\xE2\x80\x9D \xE2\x80\x9E"
       "b\xE2\x80\x9C \xE2\x80\x98"
       "c\xE2\x80\x99 \xE2\x80\x9A",
       "\"a\" \"b\" 'c' '",
       {}},
      {"dashes and the minus sign",
       "a\xE2\x80\x93"
       "b\xE2\x80\x94"
       "c\xE2\x88\x92"
       "d",
       "a-b-c-d",
       {}},
      {"glyphs of the control bytes and DEL",
       "\xE2\x98\xBA\xE2\x99\xA5\xE2\x86\x91\xE2\x8C\x82",
       "\x01\x03\x18\x7F",
       {}},
      {"box pieces", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\xE2\x94\x82", "\xC9\xCD\xBB\xB3", {}},
      {"no-break space is 0xFF",
       "a\xC2\xA0"
       "b",
       "a\xFF"
       "b",
       {}},
      {"bullet operator and middle dot are glyphs, the bullet is not",
       "\xE2\x88\x99\xC2\xB7\xE2\x80\xA2",
       "\xF9\xFA?",
       {{0x2022, 2}}},
      {"glyphs of bytes terminals obey",
       "\xE2\x80\xA2\xE2\x97\x98\xE2\x97\x8B\xE2\x97\x99\xE2\x99\x80\xE2\x99\xAA\xE2\x86\x92"
       "\xE2\x86\x90",
       "????????",
       {{0x2022, 0},
        {0x25D8, 1},
        {0x25CB, 2},
        {0x25D9, 3},
        {0x2640, 4},
        {0x266A, 5},
        {0x2192, 6},
        {0x2190, 7}}},
      {"a character CP437 lacks, counted in characters",
       "\xC3\xA9\xC3\xA9 \xE2\x82\xAC!",
       "\x82\x82 ?!",
       {{0x20AC, 3}}},
      {"a four-byte character",
       "a\xF0\x9F\x98\x80"
       "b",
       "a?b",
       {{0x1F600, 1}}},
      {"a typed question mark is no loss", "why?", "why?", {}},
      {"a byte that is no UTF-8",
       "a\xFF"
       "b",
       "a?b",
       {{kReplacementCharacter, 1}}},
      {"a cut sequence is one character", "a\xE2\x82", "a?", {{kReplacementCharacter, 1}}},
      {"the byte after a cut sequence starts anew",
       "\xE2\x82x\xC3\xA9",
       "?x\x82",
       {{kReplacementCharacter, 0}}},
      {"a surrogate is three bad bytes",
       "\xED\xA0\x80",
       "???",
       {{kReplacementCharacter, 0}, {kReplacementCharacter, 1}, {kReplacementCharacter, 2}}},
      {"an overlong form",
       "\xC0\xAF",
       "??",
       {{kReplacementCharacter, 0}, {kReplacementCharacter, 1}}},
      {"the replacement character itself", "\xEF\xBF\xBD", "?", {{0xFFFD, 0}}},
  };
  for (const ConvertCase& c : cases) {
    Cp437Line out = utf8LineToCp437(c.line);
    EXPECT_EQ(visible(out.text), visible(c.cp437)) << c.name;
    ASSERT_EQ(out.unmapped.size(), c.unmapped.size()) << c.name;
    for (size_t i = 0; i < c.unmapped.size(); ++i) {
      EXPECT_EQ(out.unmapped[i].codePoint, c.unmapped[i].codePoint) << c.name << ", #" << i;
      EXPECT_EQ(out.unmapped[i].index, c.unmapped[i].index) << c.name << ", #" << i;
    }
  }
}

// The glyph of every byte reads back as that byte, but for a blank (0x20)
// and the bytes that would act as controls.
TEST(Utf8LineToCp437Test, EveryConsoleGlyphReadsBackAsItsByte) {
  for (int b = 0; b < 256; ++b) {
    unsigned char byte = static_cast<unsigned char>(b);
    bool control =
        std::string_view("\x07\x08\x09\x0A\x0C\x0D\x1A\x1B").find(static_cast<char>(b)) !=
        std::string_view::npos;
    char expected = control ? '?' : b == 0 ? ' ' : static_cast<char>(b);
    Cp437Line out = utf8LineToCp437(cp437Glyph(byte));
    EXPECT_EQ(visible(out.text), visible(std::string(1, expected))) << "byte " << b;
    EXPECT_EQ(out.unmapped.size(), control ? 1u : 0u) << "byte " << b;
  }
}

TEST(WithoutByteOrderMarkTest, DropsOnlyAWholeMark) {
  EXPECT_EQ(withoutByteOrderMark(BOM "12-Nov-96"), "12-Nov-96");
  EXPECT_EQ(withoutByteOrderMark("12-Nov-96"), "12-Nov-96");
  EXPECT_EQ(withoutByteOrderMark("\xEF\xBB"
                                 "12"),
            "\xEF\xBB"
            "12");
  EXPECT_EQ(withoutByteOrderMark(BOM BOM), BOM);
}

}  // namespace
}  // namespace gazetron
