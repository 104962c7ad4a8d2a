// The Windows command interpreter: the command lines run through the real
// COMSPEC as the program formed them.

#include "platform/commands_win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

// cmd takes the line after /S /C whole and expands no "!" in it; another
// interpreter gets the line as it is.
TEST(Win32Commands, TheLineFollowsTheInterpreterAndSlashC) {
  EXPECT_EQ(Win32CommandRunner("C:\\WINDOWS\\system32\\cmd.exe").interpreterCommandLine("EDIT A"),
            "C:\\WINDOWS\\system32\\cmd.exe /V:OFF /S /C \"EDIT A\"");
  EXPECT_EQ(Win32CommandRunner("\"C:\\Windows NT\\CMD.EXE\"").interpreterCommandLine("x"),
            "\"C:\\Windows NT\\CMD.EXE\" /V:OFF /S /C \"x\"");
  EXPECT_EQ(Win32CommandRunner("C:\\Program Files\\4NT\\4nt.exe").interpreterCommandLine("x"),
            "\"C:\\Program Files\\4NT\\4nt.exe\" /C x");
  EXPECT_EQ(Win32CommandRunner("\"C:\\My Shell\\sh.exe\"").interpreterCommandLine("x"),
            "\"C:\\My Shell\\sh.exe\" /C x");
}

// The news file's name reaches the editor as one argument, as it is, with
// everything cmd would act on escaped.
TEST(Win32Commands, AFileNameIsOneArgumentThatCmdRunsNothingOf) {
  const struct {
    const char* name;
    const char* argument;
  } cases[] = {
      {"NEWS.TXT", "^\"NEWS.TXT^\""},
      {"C:\\BBS\\w&mkdir X\\NEWS.TXT", "^\"C:\\BBS\\w^&mkdir^ X\\NEWS.TXT^\""},
      {"a|b<c>d(e)", "^\"a^|b^<c^>d^(e^)^\""},
      {"100%PATH%!x!^", "^\"100^%PATH^%^!x^!^^^\""},
      {",;= @'", "^\"^,^;^=^ ^@^'^\""},
      // Bytes above ASCII stay as they are: a double-byte character is
      // never split.
      {"\x8e\x81\\N.TXT", "^\"\x8e\x81\\N.TXT^\""},
  };
  for (const auto& c : cases) EXPECT_EQ(commandArgument(c.name), c.argument) << c.name;
  for (const char* name : {"A\"B.TXT", "A\tB.TXT", "A\x1b[2J.TXT"}) {
    try {
      commandArgument(name);
      ADD_FAILURE() << name << ": no error";
    } catch (const PlatformError& error) {
      EXPECT_EQ(error.dosText(), kBadFileName) << name;
    }
  }
}

bool underWine() {
  HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// The editor step through the real interpreter, with editors that write
// down the arguments they were given: a batch file and a program.
class EditorArguments : public ::testing::Test {
 protected:
  EditorArguments() {
    writeFile(path("RECORD.BAT"), "@>\"%~dp0arguments.txt\" echo [%1] [%2]\r\n");
    fs::copy_file(GAZETRON_ARGUMENT_RECORDER, path("RECORD.EXE"));
  }
  std::string path(const std::string& name) const { return dir_.path() + "\\" + name; }
  // What the editor wrote down when it was run on `name`.
  std::string edit(const std::string& editor, const std::string& name) {
    fs::remove(path("arguments.txt"));
    Win32CommandRunner runner(comspec(), dir_.path());
    runner.runEditor(path(editor), name);
    return readFile(path("arguments.txt"));
  }

  TempDir dir_;
};

TEST_F(EditorArguments, ANameWithCmdCharactersArrivesWholeAndRunsNothing) {
  // A home of "<temporary>\w&mkdir X" would make X if cmd ran its MKDIR.
  const std::string names[] = {
      path("w&mkdir X\\NEWS.TXT"), path("a b\\NEWS  .TXT"), path("c^d!PATH!e\\NEWS.TXT"),
      path("(f)|g<h>i\\N.TXT"),    path(",;= @'\\N.TXT"),   "w&&mkdir X&rem",
  };
  for (const std::string& name : names) {
    EXPECT_EQ(edit("RECORD.BAT", name), "[\"" + name + "\"] []\r\n") << name;
    EXPECT_EQ(edit("RECORD.EXE", name), "1\n" + name + "\n") << name;
  }
  // Under the batch file's own cmd the same name would be taken apart
  // again (a "%" in it expanded once more), so "%" is shown with the
  // program: nothing of the name is expanded. Wine's cmd expands an
  // escaped "%NAME%" of a variable that is set, which Windows' cmd never
  // does; there only names of variables that are not set are shown.
  std::vector<std::string> percents = {path("100%\\N.TXT"), path("x%y\\N.TXT"),
                                       path("%GAZETRON_NOT_SET%\\N%.TXT")};
  if (!underWine()) percents.push_back(path("%PATH%\\%CD%.TXT"));
  for (const std::string& name : percents) {
    EXPECT_EQ(edit("RECORD.EXE", name), "1\n" + name + "\n") << name;
  }
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir_.path())) {
    left.push_back(entry.path().filename().string());
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"RECORD.BAT", "RECORD.EXE", "arguments.txt"}));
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
