#include "format/utf8_bulletin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "format/encoding.h"
#include "platform/cp437.h"
#include "support/escapes.h"
#include "support/visible.h"

namespace gazetron {
namespace {

using testing::visible;

TEST(Utf8BulletinTest, KeepsSequencesAndControlsAndWritesEveryOtherByteAsItsGlyph) {
  static const struct {
    const char* name;
    std::string ansi;
    std::string utf8;
  } cases[] = {
      {"colours and line ends", ESC "[7;44m" ESC "[1;33mNews" ESC "[0m" CRLF,
       ESC "[7;44m" ESC "[1;33mNews" ESC "[0m" CRLF},
      {"a box row", "  \xC9\xCD\xCD\xBB" CRLF "  \xBA x \xBA",
       "  \u2554\u2550\u2550\u2557" CRLF "  \u2551 x \u2551"},
      {"cursor down", ESC "[1B" CRLF, ESC "[1B" CRLF},
      {"the prompt's smiley", "continue \x01" CRLF, "continue \u263A" CRLF},
      {"the clear-screen bytes at the start clear a UTF-8 terminal's screen", "\x02\x0CNews" CRLF,
       ESC "[2J" ESC "[HNews" CRLF},
      {"the clear-screen bytes later", "x\x02\x0C", "x\u263B\x0C"},
      {"0x02 at the start without 0x0C", "\x02x\x0C", "\u263Bx\x0C"},
      {"0x02 alone", "\x02", "\u263B"},
      {"controls terminals obey", std::string("\0\x07\x08\x09\x0A\x0C\x0D\x1A", 8),
       std::string("\0\x07\x08\x09\x0A\x0C\x0D\x1A", 8)},
      {"other control bytes", "\x0B\x0E\x1C\x1F", "\u2642\u266B\u221F\u25BC"},
      {"DEL, accents, shades and 0xFF", "\x7F\x82\xB0\xDB\xFF", "\u2302\u00E9\u2591\u2588\u00A0"},
      {"an ESC cut off at the end", "x" ESC, "x" ESC},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(visible(utf8Bulletin(c.ansi)), visible(c.utf8)) << c.name;
  }
}

// The bytes a terminal obeys rather than shows.
constexpr std::string_view kObeyed("\0\x07\x08\x09\x0A\x0C\x0D\x1A\x1B", 9);

std::string allBytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  return bytes;
}

// Every byte value: each is kept or becomes its glyph, the result is UTF-8,
// and reading it back gives the bytes again, converted whole or a byte at
// a time.
TEST(Utf8BulletinTest, EveryByteValueComesBack) {
  const std::string bytes = allBytes();
  const std::string utf8 = utf8Bulletin(bytes);
  std::string bytewise;
  Utf8Bulletin fed;
  for (char byte : bytes) {
    std::string one = utf8Bulletin(std::string(1, byte));
    unsigned char b = static_cast<unsigned char>(byte);
    bool kept = (b >= 0x20 && b < 0x7F) || kObeyed.find(byte) != std::string_view::npos;
    EXPECT_EQ(one, kept ? std::string(1, byte) : std::string(cp437Glyph(b))) << "byte " << int(b);
    fed.feed(std::string_view(&byte, 1), bytewise);
  }
  fed.finish(bytewise);
  EXPECT_EQ(bytewise, utf8);
  EXPECT_TRUE(detectEncoding(utf8).utf8);
  std::optional<std::string> back = ansiFromUtf8Bulletin(utf8);
  ASSERT_TRUE(back);
  EXPECT_EQ(visible(*back), visible(bytes));
}

TEST(Utf8BulletinTest, ReadingBackRefusesWhatNoBulletinHolds) {
  const char* refused[] = {"a\xFF", "caf\xC3", "\xE2\x82\xAC (no glyph)", "\xEF\xBF\xBD",
                           "\xED\xA0\x80"};
  for (const char* utf8 : refused) EXPECT_FALSE(ansiFromUtf8Bulletin(utf8)) << visible(utf8);
  // A bullet reads back as the byte whose glyph it is, though the bulletin
  // writes that byte as it is.
  EXPECT_EQ(ansiFromUtf8Bulletin("\u2022\u25CB"), "\x07\x09");
  EXPECT_EQ(ansiFromUtf8Bulletin(""), "");
  // ESC[2J ESC[H reads back as the clear-screen bytes only at the start.
  EXPECT_EQ(ansiFromUtf8Bulletin(ESC "[2J" ESC "[Hx" ESC "[2J" ESC "[H"),
            "\x02\x0Cx" ESC "[2J" ESC "[H");
}

// Every golden board's ANSI bulletin, converted in blocks and read back.
TEST(Utf8BulletinTest, GoldenBulletinsComeBackByteForByte) {
  namespace fs = std::filesystem;
  int boards = 0;
  for (const auto& entry :
       fs::directory_iterator(fs::path(GAZETRON_SOURCE_DIR) / "tests" / "golden")) {
    fs::path file = entry.path() / "NEWS.ANS";
    if (!fs::exists(file)) continue;
    std::ifstream in(file, std::ios::binary);
    const std::string ansi{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (size_t block : {1, 7}) {
      std::string utf8;
      Utf8Bulletin fed;
      for (size_t at = 0; at < ansi.size(); at += block) {
        fed.feed(std::string_view(ansi).substr(at, block), utf8);
      }
      fed.finish(utf8);
      EXPECT_EQ(utf8, utf8Bulletin(ansi)) << file << ", blocks of " << block;
    }
    const std::string utf8 = utf8Bulletin(ansi);
    std::optional<std::string> back = ansiFromUtf8Bulletin(utf8);
    ASSERT_TRUE(back) << file;
    EXPECT_EQ(visible(*back), visible(ansi)) << file;
    ++boards;
  }
  EXPECT_GT(boards, 10);
}

}  // namespace
}  // namespace gazetron
