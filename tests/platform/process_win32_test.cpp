// The Windows process: the command-line text after the program's name and
// the environment block as the process has it.

#include "platform/process_win32.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/windows_api.h"

namespace gazetron {
namespace {

TEST(Win32Process, TheCommandTailFollowsTheProgramName) {
  const struct {
    const char* line;
    const char* tail;
  } cases[] = {
      {"gazetron.exe", ""},
      {"gazetron.exe   ", ""},
      {"gazetron.exe /?", "/?"},
      {"gazetron.exe \t  a  \"b c\" ", "a  \"b c\" "},
      {"\"C:\\Program Files\\GAZETRON\\gazetron.exe\" x", "x"},
      {"\"C:\\Program Files\\GAZETRON\\gazetron.exe\"x", "x"},
      {"\"C:\\unterminated quote x", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(commandTail(c.line), c.tail) << "[" << c.line << "]";
}

TEST(Win32Process, EnvironmentStringsKeepTheBlocksOrder) {
  const char block[] = "B=2\0=C:=C:\\BBS\0a=1\0\0";
  EXPECT_EQ(environmentBlockStrings(block),
            (std::vector<std::string>{"B=2", "=C:=C:\\BBS", "a=1"}));
  EXPECT_TRUE(environmentBlockStrings(nullptr).empty());

  ASSERT_TRUE(::SetEnvironmentVariableA("GAZETRON_PROCESS_TEST", "C:\\NEWS  "));
  std::vector<std::string> strings = Win32Process().environmentStrings();
  EXPECT_NE(std::find(strings.begin(), strings.end(), "GAZETRON_PROCESS_TEST=C:\\NEWS  "),
            strings.end());
  ::SetEnvironmentVariableA("GAZETRON_PROCESS_TEST", nullptr);
}

}  // namespace
}  // namespace gazetron
