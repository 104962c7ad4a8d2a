// The copies of the finished files: which copies the settings ask for and
// under which names, the screens of the copying step, and what a run ends
// with when a copy cannot be made.
#include "finish/copying.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bulletin/output_names.h"
#include "support/fake_platform.h"
#include "support/settings_for_tests.h"
#include "support/test_board.h"

namespace gazetron::testing {
namespace {

std::vector<std::string> named(const std::vector<Copy>& copies) {
  std::vector<std::string> out;
  for (const auto& copy : copies) out.push_back(copy.source + " -> " + copy.target);
  return out;
}

TEST(CopiesAskedFor, FollowFileCopyAltNewsAndPath) {
  const std::vector<std::string> intoPath = {"NEWS.ASC -> C:\\BBS\\TXT\\NEWS.ASC",
                                             "NEWS.ANS -> C:\\BBS\\TXT\\NEWS.ANS"};
  const std::vector<std::string> altNews = {"C:\\BBS\\TXT\\NEWS.ASC -> C:\\BBS\\TXT\\ALTNEWS.ASC",
                                            "C:\\BBS\\TXT\\NEWS.ANS -> C:\\BBS\\TXT\\ALTNEWS.ANS"};
  std::vector<std::string> both = intoPath;
  both.insert(both.end(), altNews.begin(), altNews.end());
  const struct {
    std::vector<std::string> config;
    std::vector<std::string> copies;
  } cases[] = {
      {{"PATH C:\\BBS\\TXT"}, intoPath},
      {{"PATH C:\\BBS\\TXT\\", "FILECOPY Y"}, intoPath},
      {{"PATH C:\\BBS\\TXT", "ALTNEWS Y"}, both},
      {{"PATH C:\\BBS\\TXT", "FILECOPY N", "ALTNEWS Y"}, altNews},
      {{"PATH C:\\BBS\\TXT", "FILECOPY N", "ALTNEWS YEAH"}, {}},
      // Without a PATH the copies would land in the current directory or
      // the root.
      {{"ALTNEWS Y"}, {}},
  };
  for (const auto& c : cases) {
    MemoryFileSystem files;
    EXPECT_EQ(named(copiesAskedFor(files, settingsFrom(c.config), outputNames("NEWS"))), c.copies)
        << c.config.back();
  }
}

TEST(CopiesAskedFor, AnOutputKeepsItsOwnSpellingInPath) {
  MemoryFileSystem files;
  files.writeHostFile("news.asc", "plain");
  EXPECT_EQ(named(pathCopies(files, outputNames("NEWS"), "TXT")),
            (std::vector<std::string>{"NEWS.ASC -> TXT\\news.asc", "NEWS.ANS -> TXT\\NEWS.ANS"}));
}

// One copying step on the fake platform, with both bulletins written.
struct CopyStep {
  std::string transcript;
  CopyReport report;
};

CopyStep copyStep(const std::string& fileCopy, const std::string& altNews,
                  const std::string& path) {
  FakePlatform fake;
  fake.files.write("NEWS.ASC", "plain");
  fake.files.write("NEWS.ANS", "ansi");
  fake.files.makeDirectory("TXT");
  Settings settings;
  settings.fileCopy = flagOf("FILECOPY", fileCopy);
  settings.altNews = flagOf("ALTNEWS", altNews);
  settings.path = path;
  CopyReport report = copyFiles(fake.platform(), settings, outputNames("NEWS"));
  return {fake.screen.transcript(), report};
}

TEST(CopyFiles, EachStepShowsItsScreenAndMakesItsCopies) {
  const std::string toPath = "Copying files to TXT\n";
  const std::string toAlt = "Copying NEWS.A?? files to ALTNEWS.A??\n";
  const struct {
    const char* fileCopy;
    const char* altNews;
    std::string transcript;
    int made;
  } cases[] = {
      {"", "", toPath, 2},
      {"Y", "S", toPath, 2},
      {"Y", "Y", toPath + toAlt, 4},
      {"N", "N", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("FILECOPY '") + c.fileCopy + "' ALTNEWS '" + c.altNews + "'");
    CopyStep step = copyStep(c.fileCopy, c.altNews, "TXT");
    EXPECT_EQ(step.transcript, c.transcript);
    EXPECT_EQ(step.report.made, c.made);
    EXPECT_TRUE(step.report.notMade.empty());
  }
}

TEST(CopyFiles, AnEmptyPathShowsTheScreensAndAsksForNoCopy) {
  CopyStep step = copyStep("Y", "Y", "");
  EXPECT_EQ(step.transcript, "Copying files to \nCopying NEWS.A?? files to ALTNEWS.A??\n");
  EXPECT_EQ(step.report.made, 0);
  EXPECT_TRUE(step.report.notMade.empty());
}

TEST(CopyFiles, CopiesThatCannotBeMadeAreReportedOneByOne) {
  // ALTNEWS alone, with no copies in PATH yet: nothing to copy from.
  CopyStep alone = copyStep("N", "Y", "TXT");
  EXPECT_EQ(alone.report.made, 0);
  EXPECT_EQ(
      alone.report.notMade,
      (std::vector<std::string>{"TXT\\NEWS.ASC to TXT\\ALTNEWS.ASC (TXT\\NEWS.ASC is not there)",
                                "TXT\\NEWS.ANS to TXT\\ALTNEWS.ANS (TXT\\NEWS.ANS is not there)"}));
  // A PATH that is no directory gets no file at all.
  CopyStep missing = copyStep("Y", "N", "MISSING");
  EXPECT_EQ(missing.report.notMade.size(), 2u);
  EXPECT_EQ(missing.report.notMade[0],
            "NEWS.ASC to MISSING\\NEWS.ASC (PATH MISSING is not a directory)");
}

// A whole board: the four copies, last night's copies replaced in place of
// their names, and the board's own spelling of them kept.
TEST(CopyFiles, AWholeRunPutsAllFourFilesIntoPath) {
  TestBoard board;
  board.writeConfig({"DIVIDER ---", "FILENAME NEWS", "INFILENAME NEWS.TXT", "PATH BBS\\TXT",
                     "FILECOPY Y", "ALTNEWS Y", "ENTERPROMPT N", "TEXTCOLOUR 7", "DATECOLOUR 11",
                     "BOXCOLOUR 9", "HEADERCOLOUR 14"});
  board.writeNews({"01-03-96", "Headline", "Body", "---"});
  board.makeHomeDirectory("bbs/txt");
  board.writeHomeFile("bbs/txt/altnews.asc", "last night's, longer than tonight's bulletin");
  ASSERT_EQ(board.run(), 0) << board.screen().transcript();
  const std::string plain = board.readHomeFile("NEWS.ASC");
  const std::string ansi = board.readHomeFile("NEWS.ANS");
  ASSERT_FALSE(plain.empty());
  ASSERT_NE(plain, ansi);
  EXPECT_EQ(board.homeFiles("bbs/txt"),
            (std::vector<std::string>{"ALTNEWS.ANS", "NEWS.ANS", "NEWS.ASC", "altnews.asc"}));
  EXPECT_EQ(board.readHomeFile("bbs/txt/NEWS.ASC"), plain);
  EXPECT_EQ(board.readHomeFile("bbs/txt/NEWS.ANS"), ansi);
  EXPECT_EQ(board.readHomeFile("bbs/txt/altnews.asc"), plain);
  EXPECT_EQ(board.readHomeFile("bbs/txt/ALTNEWS.ANS"), ansi);
  EXPECT_TRUE(board.process.errors.empty());
}

// A PATH that is where the bulletins are written copies each onto itself:
// already done.
TEST(CopyFiles, ACopyOntoItsOwnSourceCountsAsMade) {
  TestBoard board;
  board.writeConfig({"DIVIDER ---", "FILENAME NEWS", "INFILENAME NEWS.TXT", "PATH .", "ALTNEWS N"});
  board.writeNews({"01-03-96", "Headline", "Body", "---"});
  EXPECT_EQ(board.run(), 0);
  EXPECT_EQ(board.homeFiles(),
            (std::vector<std::string>{"GAZETRON.CFG", "NEWS.ANS", "NEWS.ASC", "NEWS.TXT"}));
}

// A full disk in PATH: last night's copies stay whole, none of the new ones
// goes in beside them, the run goes on to its finish screen and ends with
// status 5 and one line naming the copies.
TEST(CopyFiles, ACopyNotMadeLeavesLastNightsCopiesAndEndsWithStatusFive) {
  TestBoard board;
  board.writeConfig({"DIVIDER ---", "FILENAME NEWS", "INFILENAME NEWS.TXT", "PATH TXT",
                     "ENTERPROMPT N", "TEXTCOLOUR 7", "DATECOLOUR 11", "BOXCOLOUR 9",
                     "HEADERCOLOUR 14"});
  board.writeNews({"01-03-96", "Headline", "Body", "---"});
  board.makeHomeDirectory("TXT");
  board.writeHomeFile("TXT/NEWS.ASC", "last night's plain bulletin");
  board.writeHomeFile("TXT/NEWS.ANS", "last night's ANSI bulletin");
  board.failFiles = [](std::string_view operation, const std::string& name) {
    return operation == "openReplacement" && name == "TXT\\NEWS.ASC";
  };
  EXPECT_EQ(board.run(), 5);
  EXPECT_EQ(board.readHomeFile("TXT/NEWS.ASC"), "last night's plain bulletin");
  EXPECT_EQ(board.readHomeFile("TXT/NEWS.ANS"), "last night's ANSI bulletin");
  EXPECT_EQ(board.homeFiles("TXT"), (std::vector<std::string>{"NEWS.ANS", "NEWS.ASC"}));
  EXPECT_NE(board.screen().transcript().find("Finished"), std::string::npos);
  EXPECT_EQ(board.process.errors,
            std::vector<std::string>{
                "gazetron: 2 of 2 copies were not made: board/NEWS.ASC to board/TXT/NEWS.ASC (Disk "
                "full: failure requested by the test); board/NEWS.ANS to board/TXT/NEWS.ANS (Disk "
                "full: failure requested by the test); the bulletin itself was written"});
}

}  // namespace
}  // namespace gazetron::testing
