// The copies of the finished files: the DOS command lines as the program
// forms them, and which copies a run makes and under which screen.
#include "finish/copying.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bulletin/output_names.h"
#include "support/fake_platform.h"
#include "support/settings_for_tests.h"
#include "support/test_board.h"

namespace gazetron::testing {
namespace {

std::vector<std::string> lines(const std::vector<CopyCommand>& copies) {
  std::vector<std::string> out;
  for (const auto& copy : copies) out.push_back(copy.commandLine);
  return out;
}

TEST(CopyCommandLines, AreFormedAsTheDosCopyCommands) {
  auto path = pathCopies("NEWS.ASC", "NEWS.ANS", "C:\\BBS\\TXT");
  auto alt = altNewsCopies("NEWS.ASC", "NEWS.ANS", "C:\\BBS\\TXT");
  EXPECT_EQ(lines(path), (std::vector<std::string>{"copy NEWS.ASC C:\\BBS\\TXT>nul",
                                                   "copy NEWS.ANS C:\\BBS\\TXT>nul"}));
  EXPECT_EQ(lines(alt), (std::vector<std::string>{
                            "copy C:\\BBS\\TXT\\NEWS.ASC C:\\BBS\\TXT\\ALTNEWS.ASC>nul",
                            "copy C:\\BBS\\TXT\\NEWS.ANS C:\\BBS\\TXT\\ALTNEWS.ANS>nul"}));
  EXPECT_EQ(alt[1].source, "C:\\BBS\\TXT\\NEWS.ANS");
  EXPECT_EQ(alt[1].target, "C:\\BBS\\TXT\\ALTNEWS.ANS");
  EXPECT_EQ(path[0].source, "NEWS.ASC");
  EXPECT_EQ(path[0].target, "C:\\BBS\\TXT");
}

TEST(CopyCommandLines, ARunFormsThemFromFileNameAndPath) {
  TestBoard board;
  board.writeConfig(
      {"DIVIDER ---", "FILENAME NEWS", "INFILENAME NEWS.TXT", "PATH C:\\BBS\\TXT", "ALTNEWS Y"});
  board.writeNews({"01-03-96", "Headline", "Body", "---"});
  board.beforeRun = [](TestBoard& b) { b.commands().copyForReal = false; };
  ASSERT_EQ(board.run(), 0);
  EXPECT_EQ(
      board.commands().copies,
      (std::vector<std::string>{"copy NEWS.ASC C:\\BBS\\TXT>nul", "copy NEWS.ANS C:\\BBS\\TXT>nul",
                                "copy C:\\BBS\\TXT\\NEWS.ASC C:\\BBS\\TXT\\ALTNEWS.ASC>nul",
                                "copy C:\\BBS\\TXT\\NEWS.ANS C:\\BBS\\TXT\\ALTNEWS.ANS>nul"}));
}

// Records each copy with what row 5 of the screen said while it ran.
class ScreenNotingRunner : public CommandRunner {
 public:
  explicit ScreenNotingRunner(const ScreenConsole& screen) : screen_(screen) {}
  void runEditor(const std::string&, const std::string&) override {}
  void copy(const CopyCommand& command) override {
    copies.push_back(screen_.rowText(5).substr(0, 45) + "| " + command.commandLine);
  }
  std::vector<std::string> copies;

 private:
  const ScreenConsole& screen_;
};

// One copying step on the fake platform, for the plain and ANSI files
// NEWS.ASC and NEWS.ANS.
struct CopyStep {
  std::string transcript;
  std::vector<std::string> copies;
};

CopyStep copyStep(const std::string& fileCopy, const std::string& altNews,
                  const std::string& path) {
  FakePlatform fake;
  ScreenNotingRunner commands(fake.screen);
  Platform platform{fake.screen, fake.files, fake.process, fake.clock, commands};
  Settings settings;
  settings.fileCopy = flagOf("FILECOPY", fileCopy);
  settings.altNews = flagOf("ALTNEWS", altNews);
  settings.path = path;
  copyFiles(platform, settings, OutputNames{"NEWS.ANS", "NEWS.ASC"});
  return {fake.screen.transcript(), commands.copies};
}

// A copy as ScreenNotingRunner notes it: row 5 shows `screen` from column 8.
std::string under(const std::string& screen, const std::string& commandLine) {
  std::string row = std::string(7, ' ') + screen;
  row.resize(45, ' ');
  return row + "| " + commandLine;
}

TEST(CopyFiles, CopiesIntoPathUnlessFileCopyIsNAndAsAltNewsOnlyWithY) {
  const std::string toPath = "Copying files to C:\\BBS\\TXT";
  const std::string toAlt = "Copying NEWS.A?? files to ALTNEWS.A??";
  const std::vector<std::string> pathCopies = {under(toPath, "copy NEWS.ASC C:\\BBS\\TXT>nul"),
                                               under(toPath, "copy NEWS.ANS C:\\BBS\\TXT>nul")};
  const std::vector<std::string> altCopies = {
      under(toAlt, "copy C:\\BBS\\TXT\\NEWS.ASC C:\\BBS\\TXT\\ALTNEWS.ASC>nul"),
      under(toAlt, "copy C:\\BBS\\TXT\\NEWS.ANS C:\\BBS\\TXT\\ALTNEWS.ANS>nul")};
  std::vector<std::string> both = pathCopies;
  both.insert(both.end(), altCopies.begin(), altCopies.end());
  struct Case {
    const char* fileCopy;
    const char* altNews;
    std::string transcript;
    std::vector<std::string> copies;
  } cases[] = {
      {"", "", toPath + "\n", pathCopies},
      {"Y", "S", toPath + "\n", pathCopies},
      {"Y", "Y", toPath + "\n" + toAlt + "\n", both},
      {"N", "Y", toAlt + "\n", altCopies},
      {"N", "N", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("FILECOPY '") + c.fileCopy + "' ALTNEWS '" + c.altNews + "'");
    CopyStep step = copyStep(c.fileCopy, c.altNews, "C:\\BBS\\TXT");
    EXPECT_EQ(step.transcript, c.transcript);
    EXPECT_EQ(step.copies, c.copies);
  }
}

TEST(CopyFiles, AnEmptyPathShowsTheScreensAndMakesNoCopyAtAll) {
  // Formed literally, the ALTNEWS copies would read "\NEWS.ASC" and write
  // "\ALTNEWS.ASC" in the root directory.
  CopyStep step = copyStep("Y", "Y", "");
  EXPECT_EQ(step.transcript, "Copying files to \nCopying NEWS.A?? files to ALTNEWS.A??\n");
  EXPECT_TRUE(step.copies.empty());
}

TEST(CopyFiles, AWholeRunPutsAllFourFilesIntoPath) {
  TestBoard board;
  board.writeConfig({"DIVIDER ---", "FILENAME NEWS", "INFILENAME NEWS.TXT", "PATH BBS\\TXT",
                     "FILECOPY Y", "ALTNEWS Y"});
  board.writeNews({"01-03-96", "Headline", "Body", "---"});
  board.makeHomeDirectory("bbs/txt");
  ASSERT_EQ(board.run(), 0);
  std::string plain = board.readHomeFile("NEWS.ASC");
  std::string ansi = board.readHomeFile("NEWS.ANS");
  ASSERT_FALSE(plain.empty());
  ASSERT_NE(plain, ansi);
  EXPECT_EQ(board.readHomeFile("bbs/txt/NEWS.ASC"), plain);
  EXPECT_EQ(board.readHomeFile("bbs/txt/NEWS.ANS"), ansi);
  EXPECT_EQ(board.readHomeFile("bbs/txt/ALTNEWS.ASC"), plain);
  EXPECT_EQ(board.readHomeFile("bbs/txt/ALTNEWS.ANS"), ansi);
}

}  // namespace
}  // namespace gazetron::testing
