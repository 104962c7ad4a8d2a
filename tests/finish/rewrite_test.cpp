// The news file written anew after the walk: when it happens, what it holds
// afterwards, and that a failure leaves the old file exactly as it was.
#include "finish/rewrite.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "finish/rewrite_fixture.h"
#include "support/test_board.h"

namespace gazetron::testing {
namespace {

TEST(ExpiredEntryRewrite, RunsOnlyWithExpiryOnAndDelFileNotN) {
  struct Case {
    const char* delEntry;  // "" leaves the keyword out
    const char* delFile;
    bool runs;
  } cases[] = {
      {"0", "Y", false},     {"0", "", false},   {"", "Y", false},  {"0.0", "Y", false},
      {"100", "N", false},   {"-5", "N", false}, {"100", "", true}, {"100", "Y", true},
      {"100", "YEAH", true}, {"-5", "Y", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("DELENTRY '") + c.delEntry + "' DELFILE '" + c.delFile + "'");
    TestBoard board;
    board.writeConfig(config(c.delEntry, c.delFile));
    board.writeHomeFile("NEWS.TXT", kNews);
    ASSERT_EQ(board.run(), 0);
    bool rewritten = board.readHomeFile("NEWS.TXT") != kNews;
    EXPECT_EQ(rewritten, c.runs);
    EXPECT_EQ(board.screen().transcript().find("Altering ") != std::string::npos, c.runs)
        << board.screen().transcript();
  }
}

TEST(ExpiredEntryRewrite, ShowsTheNewsFileNameWhileItIsReplaced) {
  TestBoard board;
  board.writeConfig(config("100", "Y"));
  board.writeHomeFile("NEWS.TXT", kNews);
  std::string row5;
  board.failFiles = [&](std::string_view operation, const std::string& name) {
    if (operation == "openReplacement" && name.find("NEWS.TXT") != std::string::npos) {
      row5 = board.screen().rowText(5);
    }
    return false;
  };
  ASSERT_EQ(board.run(), 0);
  // The same name as the "Reading " screen showed: HomeDir + INFILENAME.
  const std::string& transcript = board.screen().transcript();
  size_t reading = transcript.rfind("Reading ", transcript.find("Writing files"));
  ASSERT_NE(reading, std::string::npos);
  std::string newsName =
      transcript.substr(reading + 8, transcript.find('\n', reading) - reading - 8);
  EXPECT_EQ(row5.substr(0, 7), std::string(7, ' '));
  EXPECT_EQ(row5.substr(7, 9 + newsName.size()), "Altering " + newsName) << row5;
  EXPECT_NE(transcript.find("Altering " + newsName + "\n"), std::string::npos);
}

TEST(ExpiredEntryRewrite, DropsExpiredEntriesKeepsEveryOtherLineAndEndsEveryLineWithCrLf) {
  // Oldest first, an expired entry leaves up to its closing divider; a
  // second divider after that one belongs to no entry and stays.
  // clang-format off
  const std::string twoDividers =
      "10-03-96" CRLF "Kept first" CRLF "---" CRLF
      "01-01-96" CRLF "Old one" CRLF "---" CRLF "---" CRLF
      "01-02-96" CRLF "Old two" CRLF "---" CRLF
      "12-03-96" CRLF "Kept last" CRLF "---" CRLF;
  // clang-format on
  struct Case {
    const char* name;
    const char* delEntry;
    const char* newestOnTop;
    std::string expected;
    std::string news = kNews;
  } cases[] = {
      // clang-format off
      // Newest first every expired entry goes with its closing divider, as
      // oldest first.
      {"newest first", "100", "Y",
       "15-02-96" CRLF "Kept headline" CRLF "Body A" CRLF CRLF "Body B" CRLF "---" CRLF},
      {"oldest first", "100", "N",
       "15-02-96" CRLF "Kept headline" CRLF "Body A" CRLF CRLF "Body B" CRLF "---" CRLF},
      // The operator's empty lines stay; only the line ends change.
      {"nothing expired", "50000", "Y",
       "01-01-96" CRLF "Old headline" CRLF "Old body" CRLF CRLF "---" CRLF
       "14-02-96" CRLF "Feb headline" CRLF "---" CRLF
       "15-02-96" CRLF "Kept headline" CRLF "Body A" CRLF CRLF "Body B" CRLF "---" CRLF},
      {"every entry expired, oldest first", "1", "N", ""},
      {"oldest first, a divider between two expired entries", "100", "N",
       "10-03-96" CRLF "Kept first" CRLF "---" CRLF "---" CRLF
       "12-03-96" CRLF "Kept last" CRLF "---" CRLF,
       twoDividers},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestBoard board;
    board.writeConfig(config(c.delEntry, "Y", c.newestOnTop));
    board.writeHomeFile("NEWS.TXT", c.news);
    ASSERT_EQ(board.run(), 0);
    EXPECT_EQ(visible(board.readHomeFile("NEWS.TXT")), visible(c.expected));
    EXPECT_EQ(board.homeFiles(),
              (std::vector<std::string>{"GAZETRON.CFG", "NEWS.ANS", "NEWS.ASC", "NEWS.TXT"}))
        << "nothing may be left beside the news file";
  }
}

// The operator saves the news file while the run writes it anew (up to the
// moment the new file is on disk, before the rename): what was saved stays,
// the run says so, and the expired entries leave on the next run.
TEST(ExpiredEntryRewrite, ANewsFileChangedDuringTheRewriteIsLeftAsItIs) {
  for (const char* when : {"openReplacement", "prepare"}) {
    SCOPED_TRACE(when);
    TestBoard board;
    board.writeConfig(config("100", "Y"));
    board.writeHomeFile("NEWS.TXT", kNews);
    const std::string saved =
        std::string(kNews) + CRLF "16-03-96" CRLF "Written tonight" CRLF "---";
    board.failFiles = [&](std::string_view operation, const std::string& name) {
      if (operation == when && name.find("NEWS.TXT") != std::string::npos) {
        board.writeHomeFile("NEWS.TXT", saved);
      }
      return false;
    };
    EXPECT_EQ(board.run(), 0);
    EXPECT_EQ(visible(board.readHomeFile("NEWS.TXT")), visible(saved));
    ASSERT_EQ(board.process.errors.size(), 1u);
    EXPECT_NE(board.process.errors[0].find("NEWS.TXT changed while this run worked"),
              std::string::npos)
        << board.process.errors[0];
    EXPECT_EQ(board.homeFiles(),
              (std::vector<std::string>{"GAZETRON.CFG", "NEWS.ANS", "NEWS.ASC", "NEWS.TXT"}));
  }
}

// Lines that reach the news file in the moment between the last look and
// the rename go to the end of the new file, with a warning; nothing of
// them is lost and the expired entries leave all the same. In memory and,
// where the host replaces a file while it is open (POSIX), on its disk.
TEST(ExpiredEntryRewrite, LinesAddedAsTheNewsFileIsRenamedGoToTheEndOfTheNewOne) {
  TestBoard quiet;  // the same run with nobody writing meanwhile
  quiet.writeConfig(config("100", "Y"));
  quiet.writeHomeFile("NEWS.TXT", kNews);
  ASSERT_EQ(quiet.run(), 0);
  const std::string kept = quiet.readHomeFile("NEWS.TXT");
  ASSERT_NE(kept, kNews);

  for (BoardDisk disk : disksThatReplaceOpenFiles()) {
    SCOPED_TRACE(disk == BoardDisk::Memory ? "in memory" : "on disk");
    TestBoard board(disk);
    board.writeConfig(config("100", "Y"));
    board.writeHomeFile("NEWS.TXT", kNews);
    const std::string added = CRLF "16-03-96" CRLF "Written tonight" CRLF "---" CRLF;
    board.failFiles = [&](std::string_view operation, const std::string& name) {
      // Written in place, as an editor that appends does.
      if (operation == "rename" && name.find("NEWS.TXT") != std::string::npos) {
        board.writeHomeFile("NEWS.TXT", board.readHomeFile("NEWS.TXT") + added);
      }
      return false;
    };
    EXPECT_EQ(board.run(), 0);
    EXPECT_EQ(visible(board.readHomeFile("NEWS.TXT")), visible(kept + added));
    ASSERT_EQ(board.process.errors.size(), 1u);
    EXPECT_NE(board.process.errors[0].find("NEWS.TXT grew as it was written anew"),
              std::string::npos)
        << board.process.errors[0];
    EXPECT_EQ(board.homeFiles(),
              (std::vector<std::string>{"GAZETRON.CFG", "NEWS.ANS", "NEWS.ASC", "NEWS.TXT"}));
  }
}

TEST(ExpiredEntryRewrite, AFailedReplaceLeavesTheNewsFileAsItWas) {
  TestBoard board;
  board.writeConfig(config("100", "Y"));
  board.writeHomeFile("NEWS.TXT", kNews);
  board.failFiles = [](std::string_view operation, const std::string& name) {
    return operation == "rename" && name.find("NEWS.TXT") != std::string::npos;
  };
  EXPECT_EQ(board.run(), 1);
  EXPECT_EQ(board.readHomeFile("NEWS.TXT"), kNews);
  EXPECT_NE(board.screen().rowText(2).find("Disk full"), std::string::npos);
  EXPECT_EQ(board.homeFiles(),
            (std::vector<std::string>{"GAZETRON.CFG", "NEWS.ANS", "NEWS.ASC", "NEWS.TXT"}));
  // The news file was only ever read and replaced whole, never removed or
  // opened for writing in place.
  for (const std::string& call : board.failingFiles().calls) {
    if (call.find("NEWS.TXT") == std::string::npos) continue;
    std::string operation = call.substr(0, call.find(' '));
    EXPECT_TRUE(operation != "remove" && operation != "openAppend") << call;
  }
}

}  // namespace
}  // namespace gazetron::testing
