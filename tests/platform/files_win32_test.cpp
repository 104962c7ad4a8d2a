// The Windows file layer against a real directory: native names taken
// from a working directory, bytes untranslated, and the same DOS-style
// errors as on POSIX.

#include "platform/files_win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform_error.h"
#include "platform/replacement_set.h"
#include "platform/windows_api.h"
#include "support/test_board.h"

// The program's import slots of two host calls, as the linker names them.
extern "C" decltype(&::FlushFileBuffers) __imp_FlushFileBuffers;
extern "C" decltype(&::MoveFileExA) __imp_MoveFileExA;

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
  auto out = files_.openReplacement("NEWS.TXT");
  out->write(bytes);
  out->close();
  out->close();
  EXPECT_EQ(readFile(path("NEWS.TXT")), bytes);

  // Any offset, in any order, fewer bytes only at the end.
  auto in = files_.openRead("NEWS.TXT");
  auto bytesAt = [&in](std::uint64_t offset, size_t size) {
    std::string block(size, '\0');
    block.resize(in->readAt(offset, block.data(), size));
    return block;
  };
  EXPECT_EQ(bytesAt(0, 100), bytes);
  EXPECT_EQ(bytesAt(5, 3), "two");
  EXPECT_EQ(bytesAt(0, 3), "one");
  EXPECT_EQ(bytesAt(bytes.size() - 3, 10), "end");
  EXPECT_EQ(bytesAt(bytes.size(), 10), "");
  EXPECT_EQ(bytesAt(bytes.size() + 10, 10), "");
  EXPECT_EQ(in->stamp(), files_.stamp("news.txt"));
}

TEST_F(Win32FilesTest, AReplacementReplacesOnlyWhenCommittedAndAppendAddsAtTheEnd) {
  writeFile(path("A.TXT"), "old contents");
  {
    auto dropped = files_.openReplacement("A.TXT");
    dropped->write("half");
    EXPECT_EQ(readFile(path("A.TXT")), "old contents");
    EXPECT_EQ(names().size(), 2u) << "a temporary file beside it";
  }
  EXPECT_EQ(names(), std::vector<std::string>{"A.TXT"});
  auto out = files_.openReplacement("A.TXT");
  out->write("new");
  out->commit();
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
  EXPECT_TRUE(exists(files_, "BBS\\NEWS.ASC"));
  EXPECT_TRUE(exists(files_, "bbs\\news.asc"));  // Windows is case-blind
  EXPECT_TRUE(exists(files_, "BBS"));
  EXPECT_FALSE(exists(files_, "BBS\\NEWS.ANS"));
  EXPECT_FALSE(exists(files_, ""));
  files_.remove("BBS\\NEWS.ASC");
  EXPECT_FALSE(fs::exists(path("BBS\\NEWS.ASC")));
  EXPECT_NO_THROW(files_.remove("BBS\\NEWS.ASC"));
}

// Blanks at the end of a name's parts do not count, as on DOS and POSIX.
TEST_F(Win32FilesTest, TrailingBlanksInNamePartsAreIgnored) {
  EXPECT_EQ(withoutTrailingBlanks("C:\\BBS\\NEWS  \\NEWS.TXT "), "C:\\BBS\\NEWS\\NEWS.TXT");
  EXPECT_EQ(withoutTrailingBlanks("C:\\BBS  \\"), "C:\\BBS\\");
  EXPECT_EQ(withoutTrailingBlanks(" A /B"), " A/B");
  fs::create_directory(path("BBS"));
  writeFile(path("BBS\\NEWS.ASC"), "x");
  EXPECT_TRUE(exists(files_, dir_.path() + "\\BBS   \\NEWS.ASC  "));
  EXPECT_TRUE(isDirectory(files_, "BBS  "));
}

TEST_F(Win32FilesTest, StampsLocksAndStaleTemporaries) {
  writeFile(path("NEWS.TXT"), "news");
  EXPECT_EQ(files_.stamp("news.txt").identity, files_.stamp(path("NEWS.TXT")).identity);
  EXPECT_NE(files_.stamp("NEWS.TXT").identity, files_.stamp("NEWS.ASC").identity);
  EXPECT_EQ(files_.stamp("NEW.ASC").identity, files_.stamp(path("new.asc")).identity);
  EXPECT_TRUE(isWritable(files_, "NEWS.TXT"));
  ::SetFileAttributesA(path("NEWS.TXT").c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(isWritable(files_, "NEWS.TXT"));
  ::SetFileAttributesA(path("NEWS.TXT").c_str(), FILE_ATTRIBUTE_NORMAL);

  auto lock = files_.lockDirectory(dir_.path());
  ASSERT_NE(lock, nullptr);
  Win32FileSystem other(dir_.path());
  EXPECT_EQ(other.lockDirectory(dir_.path() + "\\"), nullptr);
  lock.reset();
  EXPECT_NE(other.lockDirectory(dir_.path()), nullptr);

  writeFile(path(".gazetron-AbC123"), "left by a killed run");
  writeFile(path(".gazetron-12-3.tmp"), "left by an earlier version");
  writeFile(path(".gazetron-toolong1"), "not ours");
  auto live = files_.openReplacement("NEWS.ANS");
  files_.removeStaleTemporaries(dir_.path());
  EXPECT_EQ(names().size(), 3u) << "the live temporary file, .gazetron-toolong1, NEWS.TXT";
  live->commit();
  EXPECT_EQ(names(), (std::vector<std::string>{".gazetron-toolong1", "NEWS.ANS", "NEWS.TXT"}));
}

TEST_F(Win32FilesTest, ACopyIsAReplacementOfItsTarget) {
  fs::create_directory(path("TXT"));
  writeFile(path("NEWS.ASC"), "tonight");
  writeFile(path("TXT\\news.asc"), "last night, and longer");
  copyFile(files_, "NEWS.ASC", "TXT\\NEWS.ASC");
  EXPECT_EQ(readFile(path("TXT\\news.asc")), "tonight");
  EXPECT_THROW(copyFile(files_, "GONE.ASC", "TXT\\X"), PlatformError);
  EXPECT_THROW(copyFile(files_, "TXT", "TXT\\X"), PlatformError);
  EXPECT_EQ(fs::directory_iterator(path("TXT"))->path().filename().string(), "news.asc");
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
      {"replace, empty name", [&] { files_.openReplacement(""); }, kBadFileName, ""},
      {"append, empty name", [&] { files_.openAppend(""); }, kBadFileName, ""},
      {"remove, empty name", [&] { files_.remove(""); }, kBadFileName, ""},
      {"replace, NUL in the name", [&] { files_.openReplacement(kNulName); }, kBadFileName,
       kNulName},
      {"append, NUL in the name", [&] { files_.openAppend(kNulName); }, kBadFileName, kNulName},
      {"read, missing file", [&] { files_.openRead("NONE.TXT"); }, kFileNotFound, "NONE.TXT"},
      {"read, missing directory", [&] { files_.openRead("NODIR\\A.TXT"); }, kPathNotFound,
       "NODIR\\A.TXT"},
      {"append, missing directory", [&] { files_.openAppend("NODIR\\A.TXT"); }, kPathNotFound,
       "NODIR\\A.TXT"},
      {"replace, missing directory", [&] { files_.openReplacement("NODIR\\A.TXT"); }, kPathNotFound,
       "NODIR\\A.TXT"},
      {"read, a directory", [&] { files_.openRead("DIR"); }, kPermissionDenied, "DIR"},
      {"replace, a directory",
       [&] {
         auto out = files_.openReplacement("DIR");
         out->commit();
       },
       kPermissionDenied, "DIR"},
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
  EXPECT_FALSE(exists(files_, kNulName));
  EXPECT_EQ(names(), std::vector<std::string>{"DIR"});
}

// A directory under the name cannot be replaced: it stays, and the file
// that was written beside it is gone again.
TEST_F(Win32FilesTest, AFailedReplaceKeepsTheOldAndLeavesNothingBehind) {
  fs::create_directory(path("NEWS.TXT"));
  writeFile(path("NEWS.TXT\\INSIDE"), "kept");
  auto out = files_.openReplacement("NEWS.TXT", Keep::OwnerAndMode);
  out->write("new");
  EXPECT_THROW(out->commit(), PlatformError);
  EXPECT_TRUE(fs::is_directory(path("NEWS.TXT")));
  EXPECT_EQ(readFile(path("NEWS.TXT\\INSIDE")), "kept");
  EXPECT_EQ(names(), std::vector<std::string>{"NEWS.TXT"});
}

// The host calls a replacement makes, in order, seen through this
// program's import table: while an object of this class lives, the file
// layer's calls of FlushFileBuffers and MoveFileExA are noted (with the
// name moved to) and then made as usual.
class HostCallsNoted {
 public:
  HostCallsNoted() {
    noted_ = &calls;
    realFlush_ = swap(&__imp_FlushFileBuffers, &flush);
    realMove_ = swap(&__imp_MoveFileExA, &move);
  }
  ~HostCallsNoted() {
    swap(&__imp_FlushFileBuffers, realFlush_);
    swap(&__imp_MoveFileExA, realMove_);
    noted_ = nullptr;
  }
  HostCallsNoted(const HostCallsNoted&) = delete;
  HostCallsNoted& operator=(const HostCallsNoted&) = delete;

  std::vector<std::string> calls;

 private:
  template <typename Function>
  static Function swap(Function* slot, Function replacement) {
    DWORD was = 0;
    ::VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &was);
    Function old = *slot;
    *slot = replacement;
    ::VirtualProtect(slot, sizeof *slot, was, &was);
    return old;
  }
  static BOOL WINAPI flush(HANDLE file) {
    noted_->push_back("FlushFileBuffers");
    return realFlush_(file);
  }
  static BOOL WINAPI move(LPCSTR from, LPCSTR to, DWORD flags) {
    noted_->push_back(std::string("MoveFileExA ") + to);
    return realMove_(from, to, flags);
  }

  static inline std::vector<std::string>* noted_ = nullptr;
  static inline decltype(&::FlushFileBuffers) realFlush_ = nullptr;
  static inline decltype(&::MoveFileExA) realMove_ = nullptr;
};

// The new contents are on the disk before they take the name, for the
// news file's rewrite and for a bulletin alike.
TEST_F(Win32FilesTest, AReplacementIsFlushedToDiskBeforeItTakesTheName) {
  writeFile(path("NEWS.TXT"), "old");
  for (Keep keep : {Keep::OwnerAndMode, Keep::Nothing}) {
    std::vector<std::string> calls;
    {
      HostCallsNoted noted;
      auto out = files_.openReplacement("NEWS.TXT", keep);
      out->write("new");
      out->commit();
      calls = noted.calls;
    }
    EXPECT_EQ(calls,
              (std::vector<std::string>{"FlushFileBuffers", "MoveFileExA " + path("NEWS.TXT")}));
    EXPECT_EQ(readFile(path("NEWS.TXT")), "new");
  }
}

// Files that change together: what would refuse a rename (a read-only
// file, a program that holds the file open and shares it with nobody) is
// found as each file is flushed to disk, before any of them takes its
// name: every old file stays, and nothing is left beside them.
TEST_F(Win32FilesTest, WhatWouldRefuseARenameStopsTheSetBeforeAnyFileChanges) {
  for (bool readOnly : {true, false}) {
    SCOPED_TRACE(readOnly ? "read-only" : "held open");
    writeFile(path("NEWS.ANS"), "old ANSI");
    writeFile(path("NEWS.ASC"), "old plain");
    HANDLE held = INVALID_HANDLE_VALUE;
    if (readOnly) {
      ASSERT_TRUE(::SetFileAttributesA(path("NEWS.ASC").c_str(), FILE_ATTRIBUTE_READONLY));
    } else {
      held = ::CreateFileA(path("NEWS.ASC").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(held, INVALID_HANDLE_VALUE);
    }
    std::vector<std::string> calls;
    {
      HostCallsNoted noted;
      auto ansi = files_.openReplacement("NEWS.ANS");
      auto plain = files_.openReplacement("NEWS.ASC");
      auto page = files_.openReplacement("NEWS.HTM");
      ReplacementSet set{ansi.get(), plain.get(), page.get()};
      for (auto* file : {ansi.get(), plain.get(), page.get()}) file->write("new");
      EXPECT_THROW(set.commit(), PlatformError);
      calls = noted.calls;
    }
    if (held != INVALID_HANDLE_VALUE) ::CloseHandle(held);
    ::SetFileAttributesA(path("NEWS.ASC").c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(calls, (std::vector<std::string>{"FlushFileBuffers", "FlushFileBuffers"}));
    EXPECT_EQ(readFile(path("NEWS.ANS")), "old ANSI");
    EXPECT_EQ(readFile(path("NEWS.ASC")), "old plain");
    EXPECT_EQ(names(), (std::vector<std::string>{"NEWS.ANS", "NEWS.ASC"}));
  }
}

// A news file the operator (or the board software) marked hidden or
// system keeps the marks through a rewrite.
TEST_F(Win32FilesTest, TheRewriteKeepsTheNewsFilesHiddenAndSystemMarks) {
  constexpr DWORD kMarks = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  writeFile(path("NEWS.TXT"), "old");
  ASSERT_TRUE(::SetFileAttributesA(path("NEWS.TXT").c_str(), kMarks));
  ASSERT_EQ(::GetFileAttributesA(path("NEWS.TXT").c_str()) & kMarks, kMarks)
      << "this file system keeps no hidden or system marks";
  auto out = files_.openReplacement("NEWS.TXT", Keep::OwnerAndMode);
  out->write("new");
  out->commit();
  EXPECT_EQ(readFile(path("NEWS.TXT")), "new");
  EXPECT_EQ(::GetFileAttributesA(path("NEWS.TXT").c_str()) & kMarks, kMarks);
}

// Whole runs on the disk: a name that would overwrite the news file stops
// the run, and a PATH holding a command separator is only ever a name.
TEST(Win32Runs, ClashesAndPathsAreNames) {
  using testing::BoardDisk;
  using testing::TestBoard;
  TestBoard clash(BoardDisk::Host);
  clash.writeConfig({"INFILENAME NEWS.ASC", "FILENAME " + clash.home() + "\\NEWS", "DIVIDER ---"});
  clash.writeHomeFile("NEWS.ASC", "01-03-96\r\nHeadline\r\n---\r\n");
  EXPECT_EQ(clash.run(), 1);
  EXPECT_EQ(clash.readHomeFile("NEWS.ASC"), "01-03-96\r\nHeadline\r\n---\r\n");
  ASSERT_EQ(clash.process.errors.size(), 1u);
  EXPECT_NE(clash.process.errors[0].find("it is the news file"), std::string::npos);

  TestBoard board(BoardDisk::Host);
  const std::string pwned = board.home() + "\\PWN.TXT";
  board.writeConfig({"INFILENAME NEWS.TXT", "FILENAME NEWS", "DIVIDER ---",
                     "PATH " + board.home() + "\\OUT & ECHO X > " + pwned + " & REM"});
  board.writeNews({"01-03-96", "Headline", "---"});
  EXPECT_EQ(board.run(), 5);
  EXPECT_FALSE(fs::exists(pwned));
}

}  // namespace
}  // namespace gazetron
