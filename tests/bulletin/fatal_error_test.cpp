#include "bulletin/fatal_error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_board.h"

namespace gazetron {
namespace {

using testing::TestBoard;
using testing::visible;

#define HEAD ESC "[1;37m"

const char* const kColourMessage = "Error in colour code statement in following line :-";

std::string rep(char c, int n) { return std::string(static_cast<size_t>(n), c); }

// A board whose run would copy, rewrite the news file and preview, if it got
// that far.
std::vector<std::string> boardConfig(const TestBoard& board) {
  return {"INFILENAME NEWS.TXT",
          "FILENAME NEWS",
          "DIVIDER ---",
          "NEWESTONTOP N",
          "BOXTYPE 1",
          "BOXCOLOUR 1",
          "DATECOLOUR 14",
          "HEADERCOLOUR 15",
          "TEXTCOLOUR 7",
          "PRESSCOLOUR 10",
          "ENTERCOLOUR 12",
          "YOURFORMAT 1",
          "DATEFORMAT 2",
          "DELLINE Y",
          "DELENTRY 100",
          "DELFILE Y",
          "FILECOPY Y",
          "PATH " + board.home() + "/COPIES",
          "PREVIEW Y"};
}

void expectErrorScreen(TestBoard& board, const std::string& message, const std::string& offending) {
  ScreenConsole& screen = board.screen();
  EXPECT_EQ(screen.textAt(2, 2, 11), "FATAL ERROR");
  for (int column = 2; column <= 12; ++column) {
    EXPECT_EQ(screen.cell(2, column).foreground, 20) << "column " << column;
    EXPECT_EQ(screen.cell(2, column).background, 7) << "column " << column;
  }
  EXPECT_EQ(screen.textAt(4, 2, static_cast<int>(message.size())), message);
  EXPECT_EQ(visible(screen.textAt(6, 2, static_cast<int>(offending.size()))), visible(offending));
  for (int row : {4, 6}) {
    EXPECT_EQ(screen.cell(row, 2).foreground, 0) << "row " << row;
    EXPECT_EQ(screen.cell(row, 2).background, 7) << "row " << row;
  }
  EXPECT_EQ(screen.textAt(3, 1, 80), rep(' ', 80));
  EXPECT_EQ(screen.textAt(5, 1, 80), rep(' ', 80));
  EXPECT_EQ(screen.cursorRow(), 8);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.bells(), 3);
}

// The run ends with status 2 and one line on the error stream naming the
// file and line of the fault.
void expectReport(TestBoard& board, int status, const std::string& report) {
  EXPECT_EQ(status, 2);
  EXPECT_EQ(board.process.errors, std::vector<std::string>{"gazetron: " + report});
}

const char* const kCodeHelp =
    "; a code is {0} or {bbffx}: background 0-7, foreground 0-23, blink 1";

// No finishing step ran: no copy, no preview, no finish screen.
void expectNoFinishingStep(TestBoard& board) {
  EXPECT_TRUE(board.homeFiles("COPIES").empty());
  EXPECT_EQ(board.screen().keyWaits(), 0);
  const std::string& said = board.screen().transcript();
  for (const char* screen : {"Altering", "Copying", "Finished"}) {
    EXPECT_EQ(said.find(screen), std::string::npos) << screen;
  }
}

TEST(FatalErrorScreenTest, ColourErrorInABodyLine) {
  TestBoard board;
  board.writeConfig(boardConfig(board));
  board.writeNews({"14-03-96", "First headline", "First body", "---", "15-03-96", "Second",
                   "good {01140}line", "bad {hi} line", "never written", "---"});
  board.writeHomeFile("gazetron.err", "an earlier log, longer than this one will be" CRLF
                                      "its second line" CRLF "and a third" CRLF);
  board.writeHomeFile("NEWS.ANS", "from an earlier run");
  board.makeHomeDirectory("COPIES");

  expectReport(board, board.run(),
               "line 8 of board/NEWS.TXT: a malformed colour code in \"bad {hi} line\"" +
                   std::string(kCodeHelp));

  expectErrorScreen(board, kColourMessage, "bad {hi} line");
  EXPECT_EQ(board.readHomeFile("gazetron.err"),
            std::string(kColourMessage) + CRLF "bad {hi} line" CRLF);
  // The previous bulletins stay as they were (here only an ANSI file), and
  // nothing of the half-written new ones is left.
  EXPECT_EQ(board.readHomeFile("NEWS.ANS"), "from an earlier run");
  EXPECT_FALSE(board.homeFileExists("NEWS.ASC"));
  EXPECT_EQ(board.homeFiles(), (std::vector<std::string>{"COPIES", "GAZETRON.CFG", "NEWS.ANS",
                                                         "NEWS.TXT", "gazetron.err"}));
  expectNoFinishingStep(board);
}

// A background of 8 or more is shown in the ANSI form up to the marker,
// escape bytes and all; the headline's "{0}" gives HEADERCOLOUR.
TEST(FatalErrorScreenTest, BackgroundErrorInAHeadline) {
  TestBoard board;
  board.writeConfig(boardConfig(board));
  board.writeNews({"15-03-96", "{0}Head{08070}line", "body", "---"});

  expectReport(board, board.run(),
               "line 2 of board/NEWS.TXT: a malformed colour code in \"{0}Head{08070}line\"" +
                   std::string(kCodeHelp));

  const std::string offending = ESC "[0m" HEAD "Head{08070}";
  expectErrorScreen(board, kColourMessage, offending);
  EXPECT_EQ(visible(board.readHomeFile("gazetron.err")),
            visible(std::string(kColourMessage) + CRLF + offending + CRLF));
  EXPECT_FALSE(board.homeFileExists("NEWS.ANS"));
  EXPECT_FALSE(board.homeFileExists("NEWS.ASC"));
}

TEST(FatalErrorScreenTest, DateErrorAfterAnExpiredEntry) {
  TestBoard board;
  board.writeConfig(boardConfig(board));
  board.writeNews({"01-01-96", "Old headline", "old body", "---", "15-03-96", "Second", "body two",
                   "---", "15-13-96 Big sale", "Third", "---"});
  const std::string news = board.readHomeFile("NEWS.TXT");
  board.makeHomeDirectory("COPIES");

  expectReport(board, board.run(),
               "line 9 of board/NEWS.TXT: a bad date \"15-13-96 Big sale\": the month is "
               "above 12 (YOURFORMAT 3 or 4 puts the month first)");

  expectErrorScreen(board, "Error in following date format :-", "15-13-96 Big sale");
  EXPECT_EQ(board.readHomeFile("gazetron.err"),
            "Error in date format in following :-" CRLF "15-13-96 Big sale" CRLF);
  EXPECT_FALSE(board.homeFileExists("NEWS.ANS"));
  EXPECT_FALSE(board.homeFileExists("NEWS.ASC"));
  // The expired entry is gone from this run only: no rewrite of the news file.
  EXPECT_EQ(board.readHomeFile("NEWS.TXT"), news);
  expectNoFinishingStep(board);
}

TEST(FatalErrorScreenTest, ColourErrorInRegTextStopsBeforeTheOutputs) {
  TestBoard board;
  std::vector<std::string> config = boardConfig(board);
  config.push_back("REGTEXT {hi} there");
  config.push_back("EDITOR EDIT");
  board.writeConfig(config);
  board.writeNews({"15-03-96", "Headline", "---"});
  board.writeHomeFile("NEWS.ANS", "earlier ANSI");
  board.writeHomeFile("NEWS.ASC", "earlier plain");

  // The REGTEXT line is the configuration's twentieth.
  expectReport(board, board.run(),
               "line 20 of board/GAZETRON.CFG: a malformed colour code in \"{HI} THERE\"" +
                   std::string(kCodeHelp));

  // Configuration lines are read upper-cased.
  expectErrorScreen(board, kColourMessage, "{HI} THERE");
  EXPECT_EQ(board.readHomeFile("gazetron.err"),
            std::string(kColourMessage) + CRLF "{HI} THERE" CRLF);
  EXPECT_EQ(board.readHomeFile("NEWS.ANS"), "earlier ANSI");
  EXPECT_EQ(board.readHomeFile("NEWS.ASC"), "earlier plain");
  // It ends the start-up: no editor runs, and the news file is not read.
  EXPECT_TRUE(board.commands().editorRuns.empty());
  EXPECT_EQ(board.screen().transcript().find("Reading /BOARD"), std::string::npos);
}

// The screen is the report that matters: a log that cannot be made or
// written does not stop it, and a line of its own says the log is missing.
TEST(FatalErrorScreenTest, LogThatCannotBeWrittenStillShowsTheScreen) {
  static const struct {
    const char* name;
    const char* failing;  // the file operation on the log that fails
  } cases[] = {{"log name taken by a directory", nullptr},
               {"log cannot be created", "openReplacement"},
               {"log cannot be written", "write"},
               {"log cannot be flushed to disk", "prepare"},
               {"log cannot be put in place", "rename"}};
  for (const auto& c : cases) {
    TestBoard board;
    board.writeConfig(boardConfig(board));
    board.writeNews({"15-03-96", "Headline", "bad {hi} line", "---"});
    if (c.failing == nullptr) {
      board.makeHomeDirectory("gazetron.err");
    } else {
      std::string operation = c.failing;
      board.failFiles = [operation](std::string_view op, const std::string& name) {
        return op == operation && name.size() >= 12 &&
               name.compare(name.size() - 12, 12, "gazetron.err") == 0;
      };
    }

    SCOPED_TRACE(c.name);
    EXPECT_EQ(board.run(), 2);
    ASSERT_EQ(board.process.errors.size(), 2u);
    EXPECT_EQ(board.process.errors[0].rfind("gazetron: ", 0), 0u);
    EXPECT_NE(board.process.errors[0].find("board/gazetron.err ("), std::string::npos)
        << board.process.errors[0];
    EXPECT_NE(board.process.errors[0].find("): the error log was not written"), std::string::npos)
        << board.process.errors[0];
    EXPECT_EQ(board.process.errors[1],
              "gazetron: line 3 of board/NEWS.TXT: a malformed colour code in \"bad {hi} line\"" +
                  std::string(kCodeHelp));
    expectErrorScreen(board, kColourMessage, "bad {hi} line");
    EXPECT_FALSE(board.homeFileExists("NEWS.ASC"));
    for (const std::string& name : board.homeFiles()) {
      EXPECT_NE(name.rfind(".gazetron-", 0), 0u) << "a temporary file stayed: " << name;
    }
  }
}

}  // namespace
}  // namespace gazetron
