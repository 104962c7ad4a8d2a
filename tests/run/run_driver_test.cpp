// The run driver: the editor step, loading the news file, the screens of a
// run, the output names and the head lines of both files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/run.h"
#include "run/run_context.h"
#include "run/run_driver_fixture.h"
#include "support/fake_platform.h"
#include "support/test_board.h"

namespace gazetron {
namespace {

using testing::filesIn;
using testing::homeDirOf;
using testing::quietConfig;
using testing::TestBoard;
using testing::upperCased;
using testing::visible;

TEST(OutputNames, OneAnsOrAscSuffixComesOff) {
  const struct {
    const char* fileName;
    const char* base;
  } cases[] = {
      {"NEWS", "NEWS"},
      {"NEWS.ASC", "NEWS"},
      {"NEWS.ANS", "NEWS"},
      {"NEWS.ASC.ANS", "NEWS.ASC"},
      {"", ""},
      {".ANS", ""},
      {"ANS", "ANS"},
      {"NEWS.ans", "NEWS.ans"},
      {"NEWS.TXT", "NEWS.TXT"},
      {"C:\\BBS\\NEWS.ANS", "C:\\BBS\\NEWS"},
      {"NEWSANS", "NEWSANS"},
  };
  for (const auto& c : cases) EXPECT_EQ(outputBaseName(c.fileName), c.base) << c.fileName;
}

TEST(OutputNames, TheRunCreatesBothFilesUnderThem) {
  const struct {
    const char* fileNameLine;  // nullptr: no FILENAME line
    std::vector<std::string> files;
    int status = 0;
  } cases[] = {
      {"FILENAME NEWS.ASC", {"GAZETRON.CFG", "NEWS.ANS", "NEWS.ASC", "NEWS.TXT"}},
      {"FILENAME news.asc.ans", {"GAZETRON.CFG", "NEWS.ASC.ANS", "NEWS.ASC.ASC", "NEWS.TXT"}},
      // No hidden ".ANS" and ".ASC": the run ends before it writes anything.
      {nullptr, {"GAZETRON.CFG", "NEWS.TXT"}, 3},
  };
  for (const auto& c : cases) {
    TestBoard board;
    std::vector<std::string> config = {"INFILENAME NEWS.TXT", "DIVIDER ---", "FILECOPY N"};
    if (c.fileNameLine != nullptr) config.push_back(c.fileNameLine);
    board.writeConfig(config);
    board.writeNews({"---"});
    EXPECT_EQ(board.run(), c.status);
    EXPECT_EQ(board.homeFiles(), c.files) << (c.fileNameLine ? c.fileNameLine : "none");
  }
}

TEST(EditorStep, RunsTheEditorOnTheNewsFileBeforeItIsRead) {
  TestBoard board;
  board.writeConfig(quietConfig({"EDITOR vi -n"}));
  std::string transcriptAtEditor;
  board.beforeRun = [&](TestBoard& b) {
    b.commands().onEditor = [&] {
      transcriptAtEditor = b.screen().transcript();
      b.writeNews({"---"});  // the operator writes the news file in the editor
    };
  };
  EXPECT_EQ(board.run(), 0);
  ASSERT_EQ(board.commands().editorRuns.size(), 1u);
  EXPECT_EQ(board.commands().editorRuns[0], "VI -N " + homeDirOf(board) + "NEWS.TXT");
  EXPECT_EQ(transcriptAtEditor, "Reading config file\n");
  EXPECT_TRUE(board.homeFileExists("NEWS.ANS"));
  EXPECT_TRUE(board.homeFileExists("NEWS.TXT"));
}

// With no terminal on stdin nobody could use the editor: it is not started,
// a warning names the EDITOR line, and the run goes on with the news file
// as it is.
TEST(EditorStep, NoEditorStartsWithoutATerminal) {
  TestBoard board;
  board.writeConfig(quietConfig({"EDITOR vi -n"}));
  board.writeNews({"---"});
  board.process.inputTerminal = false;
  EXPECT_EQ(board.run(), 0);
  EXPECT_TRUE(board.commands().editorRuns.empty());
  ASSERT_FALSE(board.process.errors.empty());
  EXPECT_EQ(board.process.errors.front(),
            "gazetron: line 6 of board/"
            "GAZETRON.CFG: EDITOR VI -N was not started: standard input is not a terminal, so "
                "nobody could use it; leave EDITOR out of the configuration of an unattended run");
  EXPECT_TRUE(board.homeFileExists("NEWS.ANS"));
}

TEST(EditorStep, NothingRunsWithoutAnEditor) {
  TestBoard board;
  board.writeConfig(quietConfig());
  board.writeNews({"---"});
  EXPECT_EQ(board.run(), 0);
  EXPECT_TRUE(board.commands().editorRuns.empty());
}

// A console that notes every clear, move and line, so the screens of a run
// can be read in order after it.
class NotingScreen : public ScreenConsole {
 public:
  void clear() override {
    notes.push_back("clear");
    ScreenConsole::clear();
  }
  void moveTo(int row, int column) override {
    notes.push_back("move " + std::to_string(row) + "," + std::to_string(column));
    ScreenConsole::moveTo(row, column);
  }
  void writeLine(std::string_view text) override {
    notes.push_back("line " + std::string(text));
    ScreenConsole::writeLine(text);
  }
  std::vector<std::string> notes;
};

// What a run killed outright left beside the files it was writing goes with
// the next run, in every directory a run writes in; a directory it does not
// write in keeps what is there.
TEST(StaleTemporaries, ARunClearsEveryDirectoryItWritesIn) {
  const struct {
    const char* what;
    const char* directory;  // in the home directory
    bool cleared;
  } cases[] = {
      {"the home directory", "", true},
      {"the news file's directory", "NEWSDIR", true},
      {"the bulletins' directory", "OUT", true},
      {"PATH", "TXT", true},
      {"a directory the run does not write in", "OTHER", false},
  };
  TestBoard board;
  board.writeConfig(
      {"INFILENAME NEWSDIR\\NEWS.TXT", "FILENAME OUT\\NEWS", "DIVIDER ---", "PATH TXT"});
  for (const auto& c : cases) {
    if (*c.directory != '\0') board.makeHomeDirectory(c.directory);
    board.memoryFiles()->leaveTemporary(board.home() + "/" + c.directory, "left by a killed run");
  }
  board.writeHomeFile("NEWSDIR/NEWS.TXT", "01-03-96\r\nHeadline\r\n---\r\n");
  ASSERT_EQ(board.run(), 0) << board.screen().transcript();
  for (const auto& c : cases) {
    bool left = false;
    for (const std::string& name : board.homeFiles(c.directory)) {
      left = left || name.rfind(".gazetron-", 0) == 0;
    }
    EXPECT_EQ(left, !c.cleared) << c.what;
  }
}

// PATH is written in only by the copies: with none asked for, it is left
// as it is.
TEST(StaleTemporaries, PathWithoutCopiesKeepsWhatIsThere) {
  TestBoard board;
  board.writeConfig({"INFILENAME NEWS.TXT", "FILENAME NEWS", "DIVIDER ---", "PATH TXT",
                     "FILECOPY N", "ALTNEWS N"});
  board.makeHomeDirectory("TXT");
  board.memoryFiles()->leaveTemporary(board.home() + "/TXT", "left by a killed run");
  board.writeHomeFile("NEWS.TXT", "01-03-96\r\nHeadline\r\n---\r\n");
  ASSERT_EQ(board.run(), 0) << board.screen().transcript();
  bool left = false;
  for (const std::string& name : board.homeFiles("TXT")) {
    left = left || name.rfind(".gazetron-", 0) == 0;
  }
  EXPECT_TRUE(left);
}

TEST(Screens, ReadingAndWritingScreensInTheirPlaces) {
  testing::FakePlatform fake;
  fake.files.makeDirectory("C:\\BBS");
  fake.files.write("C:\\BBS\\GAZETRON.CFG",
                   "INFILENAME NEWS.TXT\r\nFILENAME NEWS\r\nDIVIDER ---\r\nFILECOPY N\r\n"
                   "ENTERPROMPT N\r\n");
  fake.files.write("C:\\BBS\\NEWS.TXT", "---\r\n");
  fake.process.environment = {"GAZETRON=c:\\bbs"};
  NotingScreen screen;
  Platform platform{screen, fake.files, fake.process, fake.clock, fake.commands};
  ASSERT_EQ(run(platform), 0);

  std::string news = "C:\\BBS\\NEWS.TXT";
  const std::vector<std::string> expected = {
      "clear",
      "clear",
      "move 5,8",
      "line Reading config file",  // start-up, configuration
      "clear",
      "move 5,8",
      "line Reading " + news,  // the news file
      "clear",
      "move 5,8",
      "line Writing files",  // the outputs
  };
  ASSERT_GE(screen.notes.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(screen.notes.begin(), screen.notes.begin() + expected.size()),
            expected);
}

TEST(InputMissing, ASingleLineEndIsNotEmpty) {
  TestBoard board;
  board.writeConfig(quietConfig());
  board.writeHomeFile("NEWS.TXT", "\r\n");
  EXPECT_EQ(board.run(), 0);
  EXPECT_EQ(board.screen().transcript().find("MISSING"), std::string::npos);
  EXPECT_EQ(board.readHomeFile("NEWS.TXT"), "\r\n");
  EXPECT_TRUE(board.homeFileExists("NEWS.ASC"));
}

TEST(EntryCounter, CountsDownFromTheDividerCountWithReverseNumbering) {
  const std::vector<std::string> news = {"15-01-1996", "HEADLINE ONE", "body quoting --- here",
                                         "---",        "16-01-1996",   "HEADLINE TWO",
                                         "body",       "---"};
  const struct {
    const char* reverse;
    const char* first;
    const char* second;
  } cases[] = {
      {"REVENTRYNUMBER Y", "(003)", "(002)"},  // three lines hold "---": start at 4
      {"REVENTRYNUMBER N", "(001)", "(002)"},
  };
  for (const auto& c : cases) {
    TestBoard board;
    board.writeConfig(quietConfig({"BOXTYPE 1", "ENTRYNUMBER Y", c.reverse}));
    board.writeNews(news);
    ASSERT_EQ(board.run(), 0) << c.reverse;
    std::string plain = board.readHomeFile("NEWS.ASC");
    size_t first = plain.find(c.first);
    size_t second = plain.find(c.second);
    ASSERT_NE(first, std::string::npos) << visible(plain);
    ASSERT_NE(second, std::string::npos) << visible(plain);
    EXPECT_LT(first, second) << visible(plain);
    EXPECT_LT(plain.find("HEADLINE TWO"), plain.find("HEADLINE ONE"));
  }
}

TEST(HeadLines, BothFilesBeginAsTheSettingsSay) {
  const std::string credit = buildFixedTables().creditLine;
  const std::string clr = "\x02\x0C";
  const std::string ansiCredit = ESC "[7m" ESC "[7;44m" ESC "[1;37m" + credit + ESC "[0m" CRLF CRLF;
  const std::string plainCredit = credit + CRLF;
  const std::string regNormal = "REGTEXT {01140}Registered";
  const std::string regCodes = "REGTEXT {00140}";
  const std::string ansiReg = ESC "[0m" ESC "[7;44m" ESC "[1;33mREGISTERED" CRLF CRLF;
  const std::string plainReg = "REGISTERED" CRLF CRLF;
  const std::string ansiCodes = ESC "[0m" ESC "[1;33m" CRLF CRLF;

  const struct {
    const char* clrScreen;
    const char* delLine;
    std::string regText;  // empty: no REGTEXT line
    std::string ansi;
    std::string plain;
  } cases[] = {
      {"N", "N", "", ansiCredit, plainCredit + CRLF},
      {"N", "N", regNormal, ansiCredit + ansiReg, plainCredit + CRLF + plainReg},
      {"N", "N", regCodes, ansiCredit + ansiCodes, plainCredit + CRLF},
      {"N", "Y", "", "", CRLF},
      {"N", "Y", regNormal, ansiReg, CRLF + plainReg},
      {"N", "Y", regCodes, ansiCodes, CRLF},
      {"Y", "N", "", clr + ansiCredit, clr + plainCredit + CRLF},
      {"Y", "N", regNormal, clr + ansiCredit + ansiReg, clr + plainCredit + CRLF + plainReg},
      {"Y", "N", regCodes, clr + ansiCredit + ansiCodes, clr + plainCredit + CRLF},
      {"Y", "Y", "", clr, clr + CRLF},
      {"Y", "Y", regNormal, clr + ansiReg, clr + CRLF + plainReg},
      {"Y", "Y", regCodes, clr + ansiCodes, clr + CRLF},
  };
  for (const auto& c : cases) {
    std::string name = std::string("CLRSCREEN ") + c.clrScreen + ", DELLINE " + c.delLine + ", " +
                       (c.regText.empty() ? "no REGTEXT" : c.regText);
    TestBoard board;
    std::vector<std::string> extra = {std::string("CLRSCREEN ") + c.clrScreen,
                                      std::string("DELLINE ") + c.delLine};
    if (!c.regText.empty()) extra.push_back(c.regText);
    board.writeConfig(quietConfig(extra));
    board.writeNews({"---"});
    // Earlier outputs are replaced whole.
    board.writeHomeFile("NEWS.ANS", std::string(5000, 'A'));
    board.writeHomeFile("NEWS.ASC", std::string(5000, 'P'));
    ASSERT_EQ(board.run(), 0) << name;
    EXPECT_EQ(visible(board.readHomeFile("NEWS.ANS")), visible(c.ansi)) << name;
    EXPECT_EQ(visible(board.readHomeFile("NEWS.ASC")), visible(c.plain)) << name;
  }
}

TEST(HeadLines, TheFirstBoxFollowsThemDirectly) {
  TestBoard board;
  board.writeConfig(quietConfig({"BOXTYPE 1", "DELLINE Y", "REGTEXT Registered"}));
  board.writeNews({"15-01-1996", "HEADLINE", "---"});
  ASSERT_EQ(board.run(), 0);
  const std::string plain = board.readHomeFile("NEWS.ASC");
  const std::string ansi = board.readHomeFile("NEWS.ANS");
  const std::string plainHead = CRLF "REGISTERED" CRLF CRLF;
  const std::string ansiHead = "REGISTERED" CRLF CRLF;
  ASSERT_GT(plain.size(), plainHead.size() + 2) << visible(plain);
  ASSERT_GT(ansi.size(), ansiHead.size() + 2) << visible(ansi);
  EXPECT_EQ(plain.substr(0, plainHead.size() + 2), plainHead + "  ") << visible(plain);
  // The ANSI box row opens with its colour sequence.
  EXPECT_EQ(ansi.substr(0, ansiHead.size() + 1), ansiHead + ESC) << visible(ansi);
}

}  // namespace
}  // namespace gazetron
