// The Windows console when stdout is not a console: the plain log, written
// to that handle with Windows line ends, and waiting for a key never hangs.

#include "platform/console_win32.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/console_input_win32.h"
#include "platform/plain_log_console.h"
#include "platform/windows_api.h"
#include "support/test_board.h"

namespace gazetron {
namespace {

using testing::readFile;
using testing::TempDir;

TEST(Win32ConsoleLog, OutputThatIsNoConsoleGetsThePlainLog) {
  TempDir dir;
  std::string logPath = dir.path() + "\\run.log";
  HANDLE log = ::CreateFileA(logPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(log, INVALID_HANDLE_VALUE);
  {
    ConsoleInput keys(INVALID_HANDLE_VALUE);
    std::unique_ptr<Console> console = makeConsole(log, keys);
    EXPECT_NE(dynamic_cast<PlainLogConsole*>(console.get()), nullptr);
    console->setColours(0, 7);
    console->clear();
    console->moveTo(5, 8);
    console->write("Reading ");
    console->writeLine("C:\\NEWS\\NEWS.TXT");
    console->moveTo(2, 2);
    console->write("\xc9\xcd\xbb\x07");
    console->waitForKey();
    console->moveTo(5, 2);
    console->write("Finished");
  }
  ::CloseHandle(log);
  EXPECT_EQ(readFile(logPath),
            "Reading C:\\NEWS\\NEWS.TXT\r\n"
            "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97\xe2\x80\xa2\r\n"
            "Finished\r\n");
}

}  // namespace
}  // namespace gazetron
