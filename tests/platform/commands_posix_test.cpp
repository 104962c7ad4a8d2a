// The editor step on POSIX: the first word of the EDITOR setting is found on
// PATH case-blind, the news file goes to it as its quoted host path, and the
// run waits for it.
#include "platform/commands_posix.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/dos_names_posix.h"
#include "platform/platform_error.h"
#include "support/screen_console.h"
#include "support/test_board.h"

namespace gazetron {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

class EditorCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(bin());
    std::filesystem::create_directory(board());
    // A stand-in editor that appends its arguments to the file it is given,
    // after a pause, so a run that did not wait would miss the change.
    writeFile(bin() + "/myedit",
              "#!/bin/sh\nsleep 0.2\nfor last; do :; done\nprintf '%s|' \"$@\" >> \"$last\"\n");
    ::chmod((bin() + "/myedit").c_str(), 0755);
    writeFile(bin() + "/notexec", "#!/bin/sh\n");
    writeFile(board() + "/it's news.txt", "");
  }
  std::string bin() const { return dir_.path() + "/bin"; }
  std::string board() const { return dir_.path() + "/board"; }

  TempDir dir_;
  DosNames names_{dir_.path()};
};

TEST_F(EditorCommandTest, FindsTheProgramCaseBlindAndQuotesTheFile) {
  PosixCommandRunner runner(names_, "/nonexistent:" + bin());
  std::string expected = "'";
  expected.append(bin()).append("/myedit' /N '").append(board()).append("/it'\\''s news.txt'");
  EXPECT_EQ(runner.editorShellCommand("MYEDIT /N", "BOARD\\IT'S NEWS.TXT"), expected);
  EXPECT_EQ(runner.editorShellCommand("NOTEXEC", "BOARD\\X"), "");
  EXPECT_EQ(runner.editorShellCommand("NOSUCHEDITOR", "BOARD\\X"), "");
  EXPECT_EQ(runner.editorShellCommand("   ", "BOARD\\X"), "");
}

TEST_F(EditorCommandTest, RunsTheEditorAndWaitsForIt) {
  ScreenConsole console;
  PosixCommandRunner runner(names_, bin(), &console);
  runner.runEditor("MYEDIT -A", "BOARD\\IT'S NEWS.TXT");
  EXPECT_EQ(readFile(board() + "/it's news.txt"), "-A|" + board() + "/it's news.txt|");
  EXPECT_EQ(console.suspends(), 1);
  EXPECT_EQ(console.resumes(), 1);
}

TEST_F(EditorCommandTest, AnEditorThatCannotBeFoundIsAPlatformError) {
  PosixCommandRunner runner(names_, bin());
  try {
    runner.runEditor("NOSUCHEDITOR", "BOARD\\X.TXT");
    ADD_FAILURE() << "no error";
  } catch (const PlatformError& error) {
    EXPECT_EQ(error.dosText(), kFileNotFound);
    EXPECT_EQ(error.name(), "NOSUCHEDITOR");
  }
}

}  // namespace
}  // namespace gazetron
