// The lines written for the operator (the error stream, `--check`) name
// files as the host spells them, so they can be pasted into a shell or
// Explorer: the absolute path, every part that exists in its real case,
// "/" between parts on POSIX, drive and "\" on Windows. The screens keep
// the DOS names the program forms.
#include "run/host_spelling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/run_context.h"
#include "support/test_board.h"

namespace gazetron::testing {
namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

// `name` in the board's home as the host spells it. Windows may give the
// temporary directory above the home in another case than its own
// listing does, so there the comparison is case-blind up to `name`.
void expectNamed(const std::string& text, const TestBoard& board, const std::string& name) {
  const std::string spelled = board.home() + kSeparator + name;
#ifdef _WIN32
  const size_t at = upperCased(text).find(upperCased(spelled));
  ASSERT_NE(at, std::string::npos) << spelled << "\nin: " << text;
  EXPECT_EQ(text.substr(at + spelled.size() - name.size(), name.size()), name) << text;
  EXPECT_EQ(text[at + 1], ':') << "a drive letter: " << text;
  EXPECT_EQ(text.substr(at, spelled.size()).find('/'), std::string::npos) << text;
#else
  EXPECT_NE(text.find(spelled), std::string::npos) << spelled << "\nin: " << text;
#endif
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(HostSpelling, ErrorLinesAndTheCheckNameFilesAsTheHostDoesAndScreensAsDosDoes) {
  TestBoard board(BoardDisk::Host);
  board.writeConfig(withReadableColours(
      {"INFILENAME NEWS.TXT", "FILENAME NEWS", "DIVIDER ---", "FILECOPY N", "textcolor 7"}));
  // The board keeps its news file in lower case; the program asks for
  // NEWS.TXT and finds it case-blind.
  board.writeHomeFile("news.txt", "01-03-96\r\nHeadline\r\nA {bad} code\r\n---\r\n");
  EXPECT_EQ(board.run(), 2);
  const std::string dosHome = upperCased(board.home()) + "\\";
  EXPECT_NE(board.screen().transcript().find("Reading " + dosHome + "NEWS.TXT\n"),
            std::string::npos)
      << board.screen().transcript();
  ASSERT_EQ(board.process.errors.size(), 2u) << joined(board.process.errors);
  expectNamed(board.process.errors[0], board, "GAZETRON.CFG");
  expectNamed(board.process.errors[1], board, "news.txt");
  EXPECT_EQ(joined(board.process.errors).find(dosHome), std::string::npos)
      << joined(board.process.errors);

  board.process.errors.clear();
  board.process.commandLineText = "--check";
  EXPECT_EQ(board.run(), 2);
  const std::string& report = board.screen().transcript();
  expectNamed(report, board, "news.txt");
  EXPECT_EQ(report.find(dosHome), std::string::npos) << report;
}

// A name counts where it stands on its own; a longer name of the run wins
// over a shorter one at the same place.
TEST(HostSpelling, ReplacesWholeNamesOnly) {
  TestBoard board;
  board.makeHomeDirectory("TXT");
  board.writeHomeFile("news.asc", "");
  FakeProcess process;
  MemoryFileSystem& files = *board.memoryFiles();
  ScreenConsole screen;
  FixedClock clock;
  RecordingCommandRunner commands;
  Platform platform{screen, files, process, clock, commands};
  files.setWorkingDirectory(files.hostName(board.home()));
  RunContext ctx(platform);
  ctx.settings.path = "TXT";
  ctx.settings.fileCopy.on = true;
  ctx.outputs.plain = "NEWS.ASC";
  ctx.outputs.ansi = "NEWS.ANS";
  const struct {
    const char* text;
    const char* spelled;
  } cases[] = {
      // A copy keeps its source's host name.
      {"NEWS.ASC to TXT\\news.asc (PATH TXT is not a directory)",
       "board/news.asc to board/TXT/news.asc (PATH board/TXT is not a directory)"},
      {"NEWS.ASC: gone; \"NEWS.ANS\", NEWS.ASC.",
       "board/news.asc: gone; \"board/NEWS.ANS\", "
       "board/news.asc."},
      // Part of a longer word, or a name with more after it, stays.
      {"XNEWS.ASC NEWS.ASCII NEWS.ASC.OLD TXT\\OTHER",
       "XNEWS.ASC NEWS.ASCII NEWS.ASC.OLD "
       "TXT\\OTHER"},
  };
  for (const auto& c : cases) EXPECT_EQ(spelledForHost(ctx, c.text), c.spelled) << c.text;
}

}  // namespace
}  // namespace gazetron::testing
