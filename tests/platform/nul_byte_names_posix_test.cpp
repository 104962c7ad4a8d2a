// The POSIX file layer and command runner given a name holding a NUL byte:
// the copy would go to a shorter name, and the editor would open another
// file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/commands_posix.h"
#include "platform/dos_names_posix.h"
#include "platform/files_posix.h"
#include "platform/platform_error.h"
#include "support/test_board.h"

namespace gazetron {
namespace {

using testing::filesIn;
using testing::TempDir;

TEST(NulByteNames, NoCopyAndNoEditorRunOnSuchAName) {
  using namespace std::string_literals;
  TempDir dir;
  testing::writeFile(dir.path() + "/NEWS.ASC", "bulletin");
  DosNames names(dir.path());
  PosixFileSystem files(names);
  PosixCommandRunner runner(names, "/usr/bin:/bin");
  EXPECT_THROW(copyFile(files, "NEWS.ASC", "TO\0X"s), PlatformError);
  EXPECT_THROW(copyFile(files, "NEWS.ASC\0X"s, "TO"), PlatformError);
  EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"NEWS.ASC"}));
  EXPECT_THROW(runner.runEditor("true", "NEWS.ASC\0X"s), PlatformError);
}

}  // namespace
}  // namespace gazetron
