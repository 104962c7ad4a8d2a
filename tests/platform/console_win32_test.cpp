// The Windows console when stdout is not a console: a plain UTF-8 log, and
// waiting for a key never hangs.

#include "platform/console_win32.h"

#include <gtest/gtest.h>

#include "platform/windows_api.h"
#include "support/test_board.h"

namespace gazetron {
namespace {

using testing::readFile;
using testing::TempDir;

TEST(Win32ConsoleLog, EachTextIsUtf8OnItsOwnLineWithoutControlSequences) {
  TempDir dir;
  std::string logPath = dir.path() + "\\run.log";
  HANDLE log = ::CreateFileA(logPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(log, INVALID_HANDLE_VALUE);
  {
    Win32Console console(log, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(console.isConsole());
    console.setColours(0, 7);
    console.clear();
    console.moveTo(5, 8);
    console.write("Reading ");
    console.writeLine("C:\\NEWS\\NEWS.TXT");
    console.clear();
    console.moveTo(2, 2);
    console.write("\xc9\xcd\xbb");
    console.moveTo(3, 2);
    console.write("\x1b[0m\x07");
    console.bell();
    EXPECT_FALSE(console.pollKey());
    console.waitForKey();
    console.moveTo(4, 2);
    console.moveTo(5, 2);
    console.write("Finished");
  }
  ::CloseHandle(log);
  EXPECT_EQ(readFile(logPath),
            "Reading C:\\NEWS\\NEWS.TXT\r\n"
            "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97\r\n"
            "\xe2\x86\x90[0m\xe2\x80\xa2\r\n"
            "Finished\r\n");
}

}  // namespace
}  // namespace gazetron
