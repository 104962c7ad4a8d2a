// The preview of the finished ANSI file on the in-memory screen: the colours
// each sequence gives, the pages and waits, and any bytes at all without a
// crash, a hang or a colour the console cannot take.
#include "finish/preview.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "format/sauce_record.h"
#include "platform/platform_error.h"
#include "settings/settings.h"
#include "settings/tables.h"
#include "support/escapes.h"
#include "support/fake_platform.h"
#include "support/settings_for_tests.h"
#include "support/visible.h"

namespace gazetron::testing {
namespace {

using Colours = std::pair<int, int>;  // foreground, background

// The screen, plus every colour change handed to the console, so a test
// sees colours that no text shows and values the screen would clamp.
class ColourLogConsole : public ScreenConsole {
 public:
  void setColours(int foreground, int background) override {
    log.emplace_back(foreground, background);
    ScreenConsole::setColours(foreground, background);
  }
  std::vector<Colours> log;
};

// Text expected on the screen from a row and column, in one pair of colours.
struct Shown {
  int row;
  int column;
  std::string text;
  int foreground;
  int background;
};

void expectShown(const ScreenConsole& screen, const Shown& shown) {
  EXPECT_EQ(visible(screen.textAt(shown.row, shown.column, static_cast<int>(shown.text.size()))),
            visible(shown.text))
      << "row " << shown.row << " column " << shown.column;
  for (size_t i = 0; i < shown.text.size(); ++i) {
    const ScreenCell& cell = screen.cell(shown.row, shown.column + static_cast<int>(i));
    EXPECT_EQ(Colours(cell.foreground, cell.background),
              Colours(shown.foreground, shown.background))
        << "row " << shown.row << " column " << shown.column + static_cast<int>(i);
  }
}

void expectColoursInRange(const std::vector<Colours>& log) {
  for (const auto& [foreground, background] : log) {
    EXPECT_TRUE(foreground >= 0 && foreground <= 31 && background >= 0 && background <= 15)
        << foreground << " on " << background;
  }
}

struct InterpreterCase {
  const char* name;
  double textColour;
  std::vector<std::string> lines;  // each after a line end, from row 1
  std::vector<Colours> colours;    // every change handed to the console
  std::vector<Shown> shown;
};

// TEXTCOLOUR 3 (cyan) unless a case says otherwise; the console starts
// black on black, as the preview sets it.
// clang-format off
const InterpreterCase kInterpreterCases[] = {
    {"a bright colour", 3, {ESC "[1;33m" "Yellow"}, {{14, 0}}, {{1, 1, "Yellow", 14, 0}}},
    {"reset, reverse blue, yellow", 3,
     {ESC "[0m" ESC "[7;44m" ESC "[1;33m" "Text"},
     {{3, 0}, {14, 1}},
     {{1, 1, "Text", 14, 1}}},
    {"the credit line head", 3,
     {ESC "[7m" ESC "[7;44m" ESC "[1;37m" "Credit" ESC "[0m", "After"},
     {{15, 9}, {3, 0}},
     {{1, 1, "Credit", 15, 9}, {2, 1, "After", 3, 0}}},
    {"reverse black background", 3,
     {ESC "[7;40m" ESC "[1;37m" "White"},
     {{15, 0}},
     {{1, 1, "White", 15, 0}}},
    {"a line ending in a colour and blink", 3,
     {ESC "[7;44m" ESC "[1;31m" "Head" ESC "[1;33m" ESC "[5m", "Next"},
     {{12, 1}, {14, 0}, {19, 1}},
     {{1, 1, "Head", 12, 1}, {2, 1, "Next", 19, 1}}},
    {"blink inside a line blinks the current foreground", 3,
     {ESC "[7;44m" ESC "[1;33m" "A" ESC "[1m" "B" ESC "[5m" "C"},
     {{14, 1}, {14, 0}, {30, 1}},
     {{1, 1, "A", 14, 1}, {1, 2, "B", 14, 0}, {1, 3, "C", 30, 1}}},
    {"cursor down inside a line", 3,
     {"Up" ESC "[1B" "Down"},
     {},
     {{1, 1, "Up    ", 0, 0}, {2, 1, "Down", 0, 0}}},
    {"cursor down alone is an empty row", 3,
     {ESC "[1B", "Next"},
     {},
     {{1, 1, std::string(80, ' '), 0, 0}, {2, 1, "Next", 0, 0}}},
    {"black foreground is not in the lookup", 3,
     {ESC "[7;44m" ESC "[1;33m" "A" ESC "[30m" "B"},
     {{14, 1}, {14, 0}},
     {{1, 1, "A", 14, 1}, {1, 2, "B", 14, 0}}},
    {"other bytes go to the console unchanged", 3,
     {"Press\x01\x02\x0C end"},
     {},
     {{1, 1, "Press\x01\x02\x0C end", 0, 0}}},
    {"plain text after a reverse background is eaten up to its first m", 3,
     {ESC "[7;44m" "Some text more"},
     {{0, 1}},
     {{1, 1, "e text more", 0, 1}}},
    // No "m" ahead: the rest is text, and the next line follows.
    {"a truncated sequence", 3,
     {"A" ESC "[1;3", "Go"},
     {},
     {{1, 1, "A" ESC "[1;3", 0, 0}, {2, 1, "Go", 0, 0}}},
    {"a reverse sequence without m", 3,
     {ESC "[7;4x", "Go"},
     {},
     {{1, 1, ESC "[7;4x", 0, 0}, {2, 1, "Go", 0, 0}}},
    {"ESC at the end of a line", 3, {"End" ESC, "Go"}, {}, {{1, 1, "End" ESC, 0, 0}, {2, 1, "Go", 0, 0}}},
    // Colours the console cannot take are brought into range.
    {"reverse with no colour after it", 3, {ESC "[7m" "Hello"}, {{0, 0}}, {{1, 1, "Hello", 0, 0}}},
    {"reverse of a dark colour goes below background 0", 3,
     {ESC "[7m" ESC "[34m" ESC "[1;33m" "X"},
     {{14, 0}},
     {{1, 1, "X", 14, 0}}},
    {"blink of a foreground taken from a second reverse sequence", 3,
     {ESC "[7;40m" ESC "[7;44m" ESC "[5m" "X"},
     {{17, 0}, {17, 0}},
     {{1, 1, "X", 17, 0}}},
    {"blink of a blinking TEXTCOLOUR", 20, {ESC "[5m", "X"}, {{20, 0}}, {{2, 1, "X", 20, 0}}},
    {"TEXTCOLOUR above 31", 40, {ESC "[0m" "X"}, {{24, 0}}, {{1, 1, "X", 24, 0}}},
    {"TEXTCOLOUR below 0", -5, {ESC "[0m" "X"}, {{0, 0}}, {{1, 1, "X", 0, 0}}},
    {"TEXTCOLOUR rounds half to even, down", 6.5, {ESC "[0m" "X"}, {{6, 0}}, {{1, 1, "X", 6, 0}}},
    {"TEXTCOLOUR rounds half to even, up", 7.5, {ESC "[0m" "X"}, {{8, 0}}, {{1, 1, "X", 8, 0}}},
};
// clang-format on

TEST(PreviewInterpreter, GivesTheConsoleColoursOfEachSequence) {
  const FixedTables tables = buildFixedTables();
  for (const auto& c : kInterpreterCases) {
    SCOPED_TRACE(c.name);
    ColourLogConsole console;
    console.setColours(0, 0);
    console.clear();
    console.log.clear();
    PreviewInterpreter interpreter(console, tables, c.textColour);
    for (size_t i = 0; i < c.lines.size(); ++i) {
      if (i > 0) console.writeLine("");
      interpreter.showLine(c.lines[i]);
    }
    EXPECT_EQ(console.log, c.colours);
    for (const auto& shown : c.shown) expectShown(console, shown);
    expectColoursInRange(console.log);
  }
}

TEST(PreviewColours, OutOfRangeValuesAreBroughtIntoTheConsolesRange) {
  const std::pair<long long, int> foregrounds[] = {{0, 0},   {31, 31}, {32, 16}, {33, 17},
                                                   {47, 31}, {48, 16}, {-1, 0},  {-1000, 0}};
  for (const auto& [value, shown] : foregrounds) {
    EXPECT_EQ(previewForeground(value), shown) << value;
  }
  const std::pair<long long, int> backgrounds[] = {{0, 0},  {15, 15}, {16, 0}, {17, 1},
                                                   {23, 7}, {-1, 0},  {-8, 0}};
  for (const auto& [value, shown] : backgrounds) {
    EXPECT_EQ(previewBackground(value), shown) << value;
  }
}

// showPreview over an ANSI file in memory, on the screen.
class ShowPreviewTest : public ::testing::Test {
 protected:
  ShowPreviewTest() {
    settings.preview = flagOf("PREVIEW", "Y");
    settings.textColour = 7;
  }
  void preview(const std::string& bytes) {
    files.write("NEWS.ANS", bytes);
    showPreview(platform, settings, tables, "NEWS.ANS");
  }
  // Keeps the 25 rows, right-trimmed, at each wait for a key.
  void recordPages() {
    screen.onKeyWait([this](const ScreenConsole& s) {
      std::vector<std::string> rows;
      for (int row = 1; row <= kScreenRows; ++row) {
        std::string text = s.rowText(row);
        text.erase(text.find_last_not_of(' ') + 1);
        rows.push_back(text);
      }
      pages.push_back(rows);
    });
  }

  ColourLogConsole screen;
  MemoryFileSystem files;
  FakeProcess process;
  FixedClock clock;
  RecordingCommandRunner commands;
  Platform platform{screen, files, process, clock, commands};
  Settings settings;
  const FixedTables tables = buildFixedTables();
  std::vector<std::vector<std::string>> pages;
};

TEST_F(ShowPreviewTest, AnEmptyFileClearsToBlackAndWaitsOnce) {
  recordPages();
  preview("");
  EXPECT_EQ(screen.keyWaits(), 1);
  EXPECT_EQ(screen.clears(), 1);
  for (int row = 1; row <= kScreenRows; ++row) {
    expectShown(screen, {row, 1, std::string(80, ' '), 0, 0});
  }
}

TEST_F(ShowPreviewTest, ShowsTwentyFourLinesAPageFromRowTwo) {
  recordPages();
  std::string bytes;
  for (int n = 1; n <= 30; ++n) bytes += "Line " + std::to_string(n) + CRLF;
  preview(bytes);
  ASSERT_EQ(pages.size(), 2u);
  std::vector<std::string> first(1, "");
  for (int n = 1; n <= 24; ++n) first.push_back("Line " + std::to_string(n));
  EXPECT_EQ(pages.at(0), first);
  // Six more lines, each scrolling the screen up by one.
  std::vector<std::string> second;
  for (int n = 6; n <= 30; ++n) second.push_back("Line " + std::to_string(n));
  EXPECT_EQ(pages.at(1), second);
}

// The SAUCE record at the end of the bulletin is for other programs: the
// preview stops before it, and shows what stands there without one.
TEST_F(ShowPreviewTest, StopsBeforeTheSauceRecordOfABulletinThatHasOne) {
  SauceTally tally;
  tally.add("Line 1" CRLF "Line 2" CRLF);
  const std::string record = sauceRecord({"TITLE", "", "", {1996, 3, 15}}, tally);
  const std::string bytes = "Line 1" CRLF "Line 2" CRLF + record;
  recordPages();
  settings.sauceRecord = flagOf("SAUCERECORD", "Y");
  preview(bytes);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0][1], "Line 1");
  EXPECT_EQ(pages[0][2], "Line 2");
  EXPECT_EQ(pages[0][3], "");
  // Without the record a file's last bytes are its own, shown as ever.
  settings.sauceRecord = flagOf("SAUCERECORD", "N");
  preview(bytes);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NE(pages[1][3].find("SAUCE00TITLE"), std::string::npos) << pages[1][3];
  settings.sauceRecord = flagOf("SAUCERECORD", "Y");
  preview("Short" CRLF);
  EXPECT_EQ(pages.at(2)[1], "Short");
}

TEST_F(ShowPreviewTest, WaitsAfterEveryTwentyFourLinesAndAtTheEnd) {
  const std::pair<int, int> cases[] = {{1, 1}, {24, 1}, {25, 2}, {48, 2}, {49, 3}, {100, 5}};
  for (const auto& [lineCount, waits] : cases) {
    ColourLogConsole fresh;
    Platform p{fresh, files, process, clock, commands};
    std::string bytes;
    for (int n = 1; n <= lineCount; ++n) bytes += "x" CRLF;
    files.write("NEWS.ANS", bytes);
    showPreview(p, settings, tables, "NEWS.ANS");
    EXPECT_EQ(fresh.keyWaits(), waits) << lineCount << " lines";
  }
}

TEST_F(ShowPreviewTest, ShowsTheBulletinAsTheProgramWritesIt) {
  // clang-format off
  preview("\x02\x0C" "Before" ESC "[1;33m" "Yellow" CRLF
          "\x0C\x02\x02" "Again" CRLF
          CRLF
          ESC "[1B" CRLF
          "                         " ESC "[1;32m" "Press " ESC "[1;31m" "<ENTER>" ESC "[1;32m"
          " to continue \x01" CRLF
          "no line end");
  // clang-format on
  EXPECT_EQ(screen.rowText(1), std::string(80, ' '));
  expectShown(screen, {2, 1, "Before", 0, 0});
  expectShown(screen, {2, 7, "Yellow", 14, 0});
  expectShown(screen, {3, 1, "Again", 14, 0});
  EXPECT_EQ(screen.textAt(3, 6, 1), " ");
  EXPECT_EQ(screen.rowText(4), std::string(80, ' '));
  EXPECT_EQ(screen.rowText(5), std::string(80, ' '));
  expectShown(screen, {6, 26, "Press ", 10, 0});
  expectShown(screen, {6, 32, "<ENTER>", 12, 0});
  expectShown(screen, {6, 39, " to continue \x01", 10, 0});
  expectShown(screen, {7, 1, "no line end", 10, 0});
  EXPECT_EQ(screen.keyWaits(), 1);
}

TEST_F(ShowPreviewTest, DoesNothingUnlessPreviewIsY) {
  for (const char* flag : {"N", "", "y", "S"}) {
    settings.preview = flagOf("PREVIEW", flag);
    EXPECT_NO_THROW(showPreview(platform, settings, tables, "NEWS.ANS")) << flag;  // no file
  }
  EXPECT_EQ(screen.clears(), 0);
  EXPECT_EQ(screen.keyWaits(), 0);
  EXPECT_TRUE(screen.log.empty());
}

TEST_F(ShowPreviewTest, AMissingAnsiFileIsThePlatformsFileError) {
  EXPECT_THROW(showPreview(platform, settings, tables, "NEWS.ANS"), PlatformError);
}

TEST_F(ShowPreviewTest, TakesAnyBytesWithoutCrashHangOrOutOfRangeColour) {
  std::vector<std::string> files = {
      std::string(100000, 'x'),          std::string(100000, '\x1b'),
      std::string(100000, '\x1b') + "m", std::string(100000, '\x1b') + CRLF + "after",
      "x" + std::string(99999, 'm'),
  };
  for (const char* unit : {ESC "[7m", ESC "[7;", ESC "[5m", ESC "[1B", ESC "[0m", ESC "[1;3",
                           ESC "[7;44m", ESC "[7m" ESC "[34m"}) {
    std::string line;
    while (line.size() < 100000) line += unit;
    files.push_back(line);
  }
  for (const char* tail : {ESC, ESC "[", ESC "[7", ESC "[7;", ESC "[5", ESC "[1B", ESC "[0m"}) {
    files.push_back(std::string("text") + tail);
    files.push_back(std::string(tail) + CRLF + tail);
  }
  std::vector<std::string> randomFiles;
  std::mt19937 random(1996);
  const std::string alphabet = "\x1b\x1b\x1b[[[;;mmm01345789B\x02\x0C\r\n\n x";
  for (int i = 0; i < 300; ++i) {
    std::string bytes(random() % 2000, ' ');
    for (char& c : bytes) {
      c = random() % 8 == 0 ? static_cast<char>(random() % 256)
                            : alphabet[random() % alphabet.size()];
    }
    randomFiles.push_back(bytes);
  }
  files.insert(files.end(), randomFiles.begin(), randomFiles.end());
  auto showAll = [&](const std::vector<std::string>& all, float textColour) {
    settings.textColour = textColour;
    for (size_t i = 0; i < all.size(); ++i) {
      SCOPED_TRACE("file " + std::to_string(i) + ", TEXTCOLOUR " + std::to_string(textColour));
      screen.log.clear();
      int waitsBefore = screen.keyWaits();
      preview(all[i]);
      EXPECT_GE(screen.keyWaits(), waitsBefore + 1);
      expectColoursInRange(screen.log);
      if (::testing::Test::HasFailure()) return;
    }
  };
  showAll(files, 7);
  for (float textColour : {31.0f, 40.0f, -3.0f, 1e30f, -std::numeric_limits<float>::infinity()}) {
    showAll(randomFiles, textColour);
  }
}

}  // namespace
}  // namespace gazetron::testing
