// The Windows command interpreter: the command lines run through the real
// COMSPEC as the program formed them.

#include "platform/commands_win32.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/platform_error.h"
#include "platform/windows_api.h"
#include "support/screen_console.h"
#include "support/test_board.h"

namespace gazetron {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;
namespace fs = std::filesystem;

// The screen, noting each hand-over in order.
class HandOverLog : public ScreenConsole {
 public:
  void suspend() override { events += "suspend;"; }
  void resume() override { events += "resume;"; }
  std::string events;
};

std::string comspec() {
  const char* value = std::getenv("COMSPEC");
  return value != nullptr && *value != '\0' ? value : "cmd.exe";
}

TEST(Win32Commands, TheLineFollowsTheInterpreterAndSlashC) {
  EXPECT_EQ(Win32CommandRunner("C:\\WINDOWS\\system32\\cmd.exe").interpreterCommandLine("EDIT A"),
            "C:\\WINDOWS\\system32\\cmd.exe /C EDIT A");
  EXPECT_EQ(Win32CommandRunner("C:\\Program Files\\4NT\\4nt.exe").interpreterCommandLine("x"),
            "\"C:\\Program Files\\4NT\\4nt.exe\" /C x");
  EXPECT_EQ(Win32CommandRunner("\"C:\\My Shell\\sh.exe\"").interpreterCommandLine("x"),
            "\"C:\\My Shell\\sh.exe\" /C x");
}

// The editor line is EDITOR, a blank and the file name; "echo edited>"
// stands in for an editor that rewrites the file.
TEST(Win32Commands, TheEditorRunsWhileTheConsoleIsHandedOver) {
  TempDir dir;
  writeFile(dir.path() + "\\NEWS.TXT", "before\r\n");
  HandOverLog console;
  Win32CommandRunner runner(comspec(), dir.path(), &console);
  runner.runEditor("echo edited>", "NEWS.TXT");
  EXPECT_EQ(readFile(dir.path() + "\\NEWS.TXT"), "edited\r\n");
  EXPECT_EQ(console.events, "suspend;resume;");
}

TEST(Win32Commands, AnInterpreterThatCannotStartIsAPlatformError) {
  TempDir dir;
  std::string missing = dir.path() + "\\NOSHELL.EXE";
  ScreenConsole console;
  Win32CommandRunner runner(missing, dir.path(), &console);
  try {
    runner.runEditor("EDIT", "NEWS.TXT");
    ADD_FAILURE() << "no error";
  } catch (const PlatformError& error) {
    EXPECT_EQ(error.dosText(), kFileNotFound);
    EXPECT_EQ(error.name(), missing);
    EXPECT_NE(error.hostReason().find("cannot start the command interpreter: "), std::string::npos);
  }
  EXPECT_EQ(console.resumes(), 1);
}

// The interpreter would see a line only up to a NUL byte, and edit another
// file.
TEST(Win32Commands, NoEditorRunsOnALineWithANulByte) {
  using namespace std::string_literals;
  TempDir dir;
  writeFile(dir.path() + "\\NEWS.ASC", "bulletin");
  Win32CommandRunner runner(comspec(), dir.path());
  try {
    runner.runEditor("echo edited>", "NEWS.ASC\0X"s);
    ADD_FAILURE() << "no error";
  } catch (const PlatformError& error) {
    EXPECT_EQ(error.dosText(), kBadFileName);
  }
  EXPECT_EQ(readFile(dir.path() + "\\NEWS.ASC"), "bulletin");
}

}  // namespace
}  // namespace gazetron
