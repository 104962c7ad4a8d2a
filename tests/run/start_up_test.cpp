// Start-up: the version banner, the home directory from GAZETRON, the fixed
// tables, and the ends a run meets before the news file is touched.
#include "run/start_up.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "run/run_context.h"
#include "support/fake_platform.h"
#include "support/test_board.h"

namespace gazetron {
namespace {

using testing::TestBoard;

std::string wholeScreen(const ScreenConsole& screen) {
  std::string text;
  for (int row = 1; row <= kScreenRows; ++row) text += screen.rowText(row) + "\n";
  return text;
}

std::string blankRow() { return std::string(kScreenColumns, ' '); }

TEST(Banner, AnyCommandLineTextShowsItAndEndsTheRun) {
  for (const char* commandLine : {"x", "  /?", "extra words", "\t", "--version", "--strict x"}) {
    TestBoard board;
    board.writeConfig({"INFILENAME NEWS.TXT", "FILENAME NEWS"});
    board.process.commandLineText = commandLine;
    ASSERT_EQ(board.run(), 0) << commandLine;

    ScreenConsole& screen = board.screen();
    EXPECT_EQ(screen.rowText(1), blankRow());
    EXPECT_EQ(screen.rowText(2), blankRow());
    EXPECT_EQ(screen.textAt(3, 1, 27), " GAZETRON V2.1 11-Jan-1995 ");
    EXPECT_EQ(screen.cell(3, 2).foreground, 0);
    EXPECT_EQ(screen.cell(3, 2).background, 7);
    for (int row : {4, 5}) {
      EXPECT_EQ(screen.textAt(row, 1, 1), " ") << "credit row " << row;
      EXPECT_NE(screen.rowText(row), blankRow()) << "credit row " << row;
    }
    for (int row : {6, 7, 8}) EXPECT_EQ(screen.rowText(row), blankRow()) << row;
    EXPECT_EQ(screen.cursorRow(), 9);
    EXPECT_EQ(screen.cursorColumn(), 1);

    // Exactly seven lines: each credit line fits one screen row.
    const std::string& transcript = screen.transcript();
    EXPECT_EQ(transcript.rfind("\n\n GAZETRON V2.1 11-Jan-1995\n ", 0), 0u) << transcript;
    EXPECT_EQ(std::count(transcript.begin(), transcript.end(), '\n'), 8) << transcript;
    EXPECT_EQ(transcript.substr(transcript.size() - 4), "\n\n\n\n") << transcript;
    size_t credit1 = transcript.find('\n', 3) + 1;
    size_t credit2 = transcript.find('\n', credit1) + 1;
    EXPECT_LT(credit2 - credit1 - 1, 80u);
    EXPECT_LT(transcript.find('\n', credit2) - credit2, 80u);

    // Nothing read, nothing written: the configuration is untouched and no
    // other file appeared.
    EXPECT_EQ(board.homeFiles(), std::vector<std::string>{"GAZETRON.CFG"});
    EXPECT_TRUE(board.commands().editorRuns.empty());
  }
}

// An option the program does not know ends the run at once with the usage
// on the error stream and status 64, whatever else the line holds: a typo
// in a crontab must not pass for a night's run.
TEST(CommandLine, AnUnknownOptionGivesTheUsageAndStatus64) {
  const struct {
    const char* commandLine;
    const char* first;  // the first line on the error stream
  } cases[] = {
      {"--chekc",
       "gazetron: --chekc is not an option (did you mean --check?); nothing was read, "
       "written or run"},
      {"-h", "gazetron: -h is not an option; nothing was read, written or run"},
      {"--check --stirct",
       "gazetron: --stirct is not an option (did you mean --strict?); nothing was read, written "
       "or run"},
      {"x --help -", "gazetron: - is not an option; nothing was read, written or run"},
  };
  for (const auto& c : cases) {
    TestBoard board;
    board.writeConfig({"INFILENAME NEWS.TXT", "FILENAME NEWS"});
    board.process.commandLineText = c.commandLine;
    EXPECT_EQ(board.run(), 64) << c.commandLine;
    EXPECT_EQ(board.process.errors,
              (std::vector<std::string>{
                  c.first, "gazetron: usage: gazetron [--check] [--strict] | --help | --version"}));
    EXPECT_EQ(board.screen().transcript(), "") << c.commandLine;
    EXPECT_EQ(board.homeFiles(), std::vector<std::string>{"GAZETRON.CFG"});
  }
}

TEST(CommandLine, WordsAreReadInAnyOrder) {
  using Asks = CommandLine::Asks;
  const struct {
    const char* text;
    Asks asks;
    bool strict;
  } cases[] = {
      {"", Asks::Run, false},
      {"  --strict ", Asks::Run, true},
      {"--check", Asks::Check, false},
      {"--strict --check", Asks::Check, true},
      {"--check --help", Asks::Help, false},
      {"--check --version", Asks::Banner, false},
      {"--check news", Asks::Banner, false},
      {"--help --bogus", Asks::Usage, false},
  };
  for (const auto& c : cases) {
    CommandLine command = readCommandLine(c.text);
    EXPECT_EQ(command.asks, c.asks) << c.text;
    EXPECT_EQ(command.strict, c.strict) << c.text;
  }
}

TEST(Banner, TheEnvironmentIsNotExamined) {
  TestBoard board;
  board.process.environment = {"GAZETRON="};
  board.process.commandLineText = "x";
  EXPECT_EQ(board.run(), 0);
  EXPECT_TRUE(board.process.errors.empty());
  EXPECT_EQ(board.screen().textAt(3, 1, 26), " GAZETRON V2.1 11-Jan-1995");
}

TEST(Banner, SpacesAloneDoNotShowIt) {
  TestBoard board;
  board.process.commandLineText = "     ";
  EXPECT_EQ(board.run(), 3);
  EXPECT_EQ(board.screen().transcript().find("GAZETRON V"), std::string::npos);
  EXPECT_EQ(board.screen().textAt(1, 1, 16), "CFG file missing");
}

TEST(FindHomeDir, TheLastGazetronStringGivesTheHomeDirectory) {
  const struct {
    std::vector<std::string> environment;
    const char* home;
  } cases[] = {
      {{"GAZETRON=C:\\NEWS"}, "C:\\NEWS\\"},
      {{"GAZETRON=C:\\NEWS\\"}, "C:\\NEWS\\"},
      {{"GAZETRON=   c:\\news"}, "C:\\NEWS\\"},
      {{"GAZETRON=C:\\NEWS  "}, "C:\\NEWS  \\"},
      {{"GAZETRONX=C:\\NEWS"}, ""},
      {{"XGAZETRON=C:\\NEWS"}, ""},
      {{" GAZETRON=C:\\NEWS"}, ""},
      {{"GAZETRON =C:\\NEWS"}, ""},
      {{"gazetron=c:\\news"}, "C:\\NEWS\\"},
      {{"GaZeTrOn=/tmp/Board"}, "/TMP/BOARD\\"},
      {{"PATH=/bin", "GAZETRON=C:\\A", "TERM=x", "GAZETRON=D:\\B"}, "D:\\B\\"},
      {{"GAZETRON=C:\\A", "GAZETRON="}, ""},
      {{"GAZETRON=C:\\A", "", "GAZETRON=D:\\B"}, "C:\\A\\"},
      {{"", "GAZETRON=D:\\B"}, ""},
      {{"GAZETRON="}, ""},
      {{"GAZETRON=    "}, ""},
      {{"GAZETRON=\\"}, "\\"},
      {{"GAZETRON=C:\\NEWS=\xe9x"}, "C:\\NEWS=\xe9X\\"},
      {{}, ""},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& s : c.environment) shown += "[" + s + "]";
    EXPECT_EQ(findHomeDir(c.environment), c.home) << shown;
  }
}

TEST(StartUp, FormsTheFileNamesFromTheHomeDirectory) {
  testing::FakePlatform fake;
  fake.files.makeDirectory("/srv/bbs");
  fake.files.writeHostFile("srv/bbs/gazetron.cfg",
                           "TEXTCOLOUR 1\r\nFILENAME NEWS\r\nINFILENAME NEWS.TXT\r\n");
  fake.process.environment = {"gazetron=  /srv/bbs"};
  RunContext ctx(fake.platform());
  startUp(ctx);

  EXPECT_EQ(ctx.homeDir, "/SRV/BBS\\");
  EXPECT_EQ(ctx.configFilePath, "/SRV/BBS\\GAZETRON.CFG");
  EXPECT_EQ(ctx.errorFilePath, "/SRV/BBS\\gazetron.err");
  EXPECT_EQ(ctx.settings.textColour, 1);
  // The configuration keeps the case it has on disk.
  EXPECT_EQ(fake.files.files(), std::vector<std::string>{"srv/bbs/gazetron.cfg"});
  EXPECT_EQ(fake.screen.foreground(), 0);
  EXPECT_EQ(fake.screen.background(), 7);
}

TEST(ConfigFile, AMissingOrEmptyOneEndsTheRunAndIsDeleted) {
  for (bool present : {false, true}) {
    TestBoard board;
    if (present) board.writeHomeFile("GAZETRON.CFG", "");
    EXPECT_EQ(board.run(), 3) << present;
    ScreenConsole& screen = board.screen();
    EXPECT_EQ(screen.rowText(1), "CFG file missing" + std::string(64, ' ')) << present;
    EXPECT_EQ(wholeScreen(screen).find("Reading"), std::string::npos) << present;
    EXPECT_EQ(screen.cursorRow(), 2);
    EXPECT_EQ(screen.cell(1, 1).foreground, 0);
    EXPECT_EQ(screen.cell(1, 1).background, 7);
    EXPECT_TRUE(board.homeFiles().empty()) << present;
    EXPECT_EQ(board.process.errors,
              std::vector<std::string>{
                  std::string("gazetron: board/GAZETRON.CFG ") +
                  (present ? "was empty, and has been removed" : "is missing") +
                  ": write the board's settings into it (see gazetron.cfg(5)), or set GAZETRON to "
                  "the directory that holds it"});
  }
}

TEST(ConfigFile, ALineEndAloneIsNotEmpty) {
  TestBoard board;
  board.writeHomeFile("GAZETRON.CFG", "\r\n");
  board.run();
  EXPECT_TRUE(board.homeFileExists("GAZETRON.CFG"));
  EXPECT_EQ(board.screen().transcript().find("CFG file missing"), std::string::npos);
}

TEST(HomeDirectory, UnsetOrEmptyStopsBeforeAnyFileIsCreated) {
  const std::vector<std::vector<std::string>> environments = {
      {"PATH=/usr/bin:/bin"}, {"GAZETRON="}, {"GAZETRON=    "}, {"GAZETRONX=/tmp"}};
  for (const auto& environment : environments) {
    TestBoard board;
    board.writeConfig({"INFILENAME NEWS.TXT"});
    board.process.environment = environment;
    EXPECT_EQ(board.run(), 1) << environment.back();
    EXPECT_NE(wholeScreen(board.screen()).find("Bad file name or number"), std::string::npos)
        << wholeScreen(board.screen());
    // The operator is told what is missing, on the screen and in one line on
    // stderr.
    EXPECT_EQ(board.screen().textAt(6, 2, 20), "GAZETRON is not set:");
    EXPECT_EQ(board.process.errors,
              std::vector<std::string>{"gazetron: Bad file name or number:  (the name is empty); "
                                       "GAZETRON is not set: set it to the directory that holds "
                                       "GAZETRON.CFG"});
    EXPECT_EQ(board.homeFiles(), std::vector<std::string>{"GAZETRON.CFG"});
    EXPECT_EQ(board.readHomeFile("GAZETRON.CFG"), "INFILENAME NEWS.TXT\r\n");
  }
}

TEST(HomeDirectory, OneThatDoesNotExistStopsWithAnErrorNamingIt) {
  TestBoard board;
  board.process.environment = {"GAZETRON=" + board.home() + "/NOWHERE"};
  EXPECT_EQ(board.run(), 1);
  std::string screen = wholeScreen(board.screen());
  EXPECT_NE(screen.find("Path not found"), std::string::npos) << screen;
  EXPECT_NE(screen.find("NOWHERE\\GAZETRON.CFG"), std::string::npos) << screen;
  ASSERT_EQ(board.process.errors.size(), 1u);
  EXPECT_NE(board.process.errors[0].find("Path not found"), std::string::npos);
  EXPECT_NE(board.process.errors[0].find("NOWHERE"), std::string::npos);
  EXPECT_TRUE(board.homeFiles().empty());
}

}  // namespace
}  // namespace gazetron
