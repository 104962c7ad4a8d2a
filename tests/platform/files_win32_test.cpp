// The Windows file layer against a real directory: native names taken
// from a working directory, bytes untranslated, and the same DOS-style
// errors as on POSIX.

#include "platform/files_win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "platform/platform_error.h"
#include "support/test_board.h"

namespace gazetron {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;
namespace fs = std::filesystem;

class Win32FilesTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return dir_.path() + "\\" + name; }
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  TempDir dir_;
  Win32FileSystem files_{dir_.path()};
};

TEST_F(Win32FilesTest, BytesGoOutAndComeBackUntranslated) {
  const std::string last = std::string("\x1a\xcd\xba") + '\0' + "end";
  const std::string bytes = "one\r\ntwo\nthree\r\r\n" + last;
  auto out = files_.openWrite("NEWS.TXT");
  out->write(bytes);
  out->close();
  out->close();
  EXPECT_EQ(readFile(path("NEWS.TXT")), bytes);

  auto in = files_.openRead("NEWS.TXT");
  std::vector<std::string> lines;
  while (!in->atEnd()) lines.push_back(in->readLine());
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three\r", last}));
}

TEST_F(Win32FilesTest, WriteTruncatesAndAppendAddsAtTheEnd) {
  writeFile(path("A.TXT"), "old contents");
  auto out = files_.openWrite("A.TXT");
  out->write("new");
  out->close();
  EXPECT_EQ(readFile(path("A.TXT")), "new");

  auto more = files_.openAppend("A.TXT");
  more->write("+more");
  more->close();
  auto fresh = files_.openAppend("B.TXT");
  fresh->close();
  EXPECT_EQ(readFile(path("A.TXT")), "new+more");
  EXPECT_TRUE(fs::exists(path("B.TXT")));
  EXPECT_EQ(readFile(path("B.TXT")), "");
}

TEST_F(Win32FilesTest, RelativeNamesAreTakenFromTheWorkingDirectory) {
  fs::create_directory(path("BBS"));
  writeFile(path("BBS\\NEWS.ASC"), "x");
  EXPECT_EQ(files_.hostName("BBS\\NEWS.ASC"), path("BBS\\NEWS.ASC"));
  EXPECT_EQ(files_.hostName(path("NEWS.ASC")), path("NEWS.ASC"));
  EXPECT_TRUE(files_.exists("BBS\\NEWS.ASC"));
  EXPECT_TRUE(files_.exists("bbs\\news.asc"));  // Windows is case-blind
  EXPECT_TRUE(files_.exists("BBS"));
  EXPECT_FALSE(files_.exists("BBS\\NEWS.ANS"));
  EXPECT_FALSE(files_.exists(""));
  files_.remove("BBS\\NEWS.ASC");
  EXPECT_FALSE(fs::exists(path("BBS\\NEWS.ASC")));
}

TEST_F(Win32FilesTest, FailuresCarryTheDosTextTheNameAndTheHostReason) {
  fs::create_directory(path("DIR"));
  const std::string kNulName("NEWS\0.ANS", 9);
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* dosText;
    std::string name;
    std::string reasonNames = name;  // the file the host's reason is about
  };
  const Case cases[] = {
      {"read, empty name", [&] { files_.openRead(""); }, kBadFileName, ""},
      {"write, empty name", [&] { files_.openWrite(""); }, kBadFileName, ""},
      {"append, empty name", [&] { files_.openAppend(""); }, kBadFileName, ""},
      {"remove, empty name", [&] { files_.remove(""); }, kBadFileName, ""},
      {"replace, empty name", [&] { files_.replaceContents("", "x"); }, kBadFileName, ""},
      {"write, NUL in the name", [&] { files_.openWrite(kNulName); }, kBadFileName, kNulName},
      {"append, NUL in the name", [&] { files_.openAppend(kNulName); }, kBadFileName, kNulName},
      {"replace, NUL in the name", [&] { files_.replaceContents(kNulName, "x"); }, kBadFileName,
       kNulName},
      {"read, missing file", [&] { files_.openRead("NONE.TXT"); }, kFileNotFound, "NONE.TXT"},
      {"remove, missing file", [&] { files_.remove("NONE.TXT"); }, kFileNotFound, "NONE.TXT"},
      {"read, missing directory", [&] { files_.openRead("NODIR\\A.TXT"); }, kPathNotFound,
       "NODIR\\A.TXT"},
      {"write, missing directory", [&] { files_.openWrite("NODIR\\A.TXT"); }, kPathNotFound,
       "NODIR\\A.TXT"},
      {"append, missing directory", [&] { files_.openAppend("NODIR\\A.TXT"); }, kPathNotFound,
       "NODIR\\A.TXT"},
      {"replace, missing directory", [&] { files_.replaceContents("NODIR\\A.TXT", "x"); },
       kPathNotFound, "NODIR\\A.TXT", "NODIR\\.gazetron-"},
      {"read, a directory", [&] { files_.openRead("DIR"); }, kPermissionDenied, "DIR"},
      {"write, a directory", [&] { files_.openWrite("DIR"); }, kPermissionDenied, "DIR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.call();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const PlatformError& error) {
      EXPECT_EQ(error.dosText(), c.dosText) << c.what;
      EXPECT_EQ(error.name(), c.name) << c.what;
      EXPECT_FALSE(error.hostReason().empty()) << c.what;
      if (error.dosText() != kBadFileName) {
        EXPECT_EQ(error.hostReason().rfind(path(c.reasonNames), 0), 0u)
            << c.what << ": " << error.hostReason();
        EXPECT_NE(error.hostReason().find(": ", path(c.reasonNames).size()), std::string::npos)
            << c.what << ": " << error.hostReason();
      }
    }
  }
  EXPECT_FALSE(files_.exists(kNulName));
  EXPECT_EQ(names(), std::vector<std::string>{"DIR"});
}

TEST_F(Win32FilesTest, ReplaceContentsLeavesOnlyTheNewFile) {
  writeFile(path("NEWS.TXT"), "old\r\n");
  files_.replaceContents("NEWS.TXT", "new\r\n");
  EXPECT_EQ(readFile(path("NEWS.TXT")), "new\r\n");
  files_.replaceContents("FRESH.TXT", "made\r\n");
  EXPECT_EQ(readFile(path("FRESH.TXT")), "made\r\n");
  EXPECT_EQ(names(), (std::vector<std::string>{"FRESH.TXT", "NEWS.TXT"}));
}

// A directory under the name cannot be replaced: it stays, and the file
// that was written beside it is gone again.
TEST_F(Win32FilesTest, AFailedReplaceKeepsTheOldAndLeavesNothingBehind) {
  fs::create_directory(path("NEWS.TXT"));
  writeFile(path("NEWS.TXT\\INSIDE"), "kept");
  EXPECT_THROW(files_.replaceContents("NEWS.TXT", "new"), PlatformError);
  EXPECT_TRUE(fs::is_directory(path("NEWS.TXT")));
  EXPECT_EQ(readFile(path("NEWS.TXT\\INSIDE")), "kept");
  EXPECT_EQ(names(), std::vector<std::string>{"NEWS.TXT"});
}

}  // namespace
}  // namespace gazetron
