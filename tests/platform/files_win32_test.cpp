// The Windows file layer against a real directory: native names taken
// from a working directory, bytes untranslated, and the same DOS-style
// errors as on POSIX.

#include "platform/files_win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform_error.h"
#include "platform/replacement_set.h"
#include "platform/windows_api.h"
#include "support/test_board.h"

// After <windows.h>, which it needs.
#include <winioctl.h>

// The program's import slots of two host calls, as the linker names them.
extern "C" decltype(&::FlushFileBuffers) __imp_FlushFileBuffers;
extern "C" decltype(&::MoveFileExA) __imp_MoveFileExA;

namespace gazetron {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::upperCased;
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

// The name the operator is shown: the full path with its drive, "\\"
// between parts, each part that exists in the case it was made in, the
// rest as written.
TEST_F(Win32FilesTest, TheHostNameIsTheFullPathInTheCaseOnDisk) {
  fs::create_directory(path("Bbs"));
  writeFile(path("Bbs\\News.asc"), "x");
  for (const char* name : {"bbs/NEWS.ASC", "BBS\\news.ASC  ", "bbs\\.\\..\\BBS\\NEWS.ASC"}) {
    const std::string spelled = files_.hostName(name);
    EXPECT_EQ(upperCased(spelled), upperCased(path("BBS\\NEWS.ASC"))) << name;
    EXPECT_TRUE(spelled.ends_with("\\Bbs\\News.asc")) << spelled;
    EXPECT_EQ(spelled.find('/'), std::string::npos) << spelled;
    ASSERT_GE(spelled.size(), 3u);
    EXPECT_TRUE(spelled[0] >= 'A' && spelled[0] <= 'Z' && spelled[1] == ':' && spelled[2] == '\\')
        << spelled;
  }
  EXPECT_TRUE(files_.hostName("bbs\\New\\NEWS.ANS").ends_with("\\Bbs\\New\\NEWS.ANS"));
}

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

TEST_F(Win32FilesTest, BytesWrittenAlreadyCanBeWrittenOver) {
  auto out = files_.openReplacement("FEED.XML");
  out->write("head ????? ");
  out->write(std::string(200000, 'x'));
  out->overwrite(5, "ready");
  out->write(" end");
  out->commit();
  EXPECT_EQ(readFile(path("FEED.XML")), "head ready " + std::string(200000, 'x') + " end");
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
  EXPECT_EQ(upperCased(files_.hostName("BBS\\NEWS.ASC")), upperCased(path("BBS\\NEWS.ASC")));
  EXPECT_EQ(upperCased(files_.hostName(path("NEWS.ASC"))), upperCased(path("NEWS.ASC")));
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

TEST_F(Win32FilesTest, StampsTellFilesApartAndKnowReadOnlyOnes) {
  writeFile(path("NEWS.TXT"), "news");
  EXPECT_EQ(files_.stamp("news.txt").identity, files_.stamp(path("NEWS.TXT")).identity);
  EXPECT_NE(files_.stamp("NEWS.TXT").identity, files_.stamp("NEWS.ASC").identity);
  EXPECT_EQ(files_.stamp("NEW.ASC").identity, files_.stamp(path("new.asc")).identity);
  EXPECT_TRUE(isWritable(files_, "NEWS.TXT"));
  ::SetFileAttributesA(path("NEWS.TXT").c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(isWritable(files_, "NEWS.TXT"));
  ::SetFileAttributesA(path("NEWS.TXT").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The volume and file index of what a name leads to, or "" for nothing.
std::string identityOf(const std::string& name) {
  HANDLE file =
      ::CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  BY_HANDLE_FILE_INFORMATION info{};
  bool known = ::GetFileInformationByHandle(file, &info) != 0;
  ::CloseHandle(file);
  if (!known) return {};
  return std::to_string(info.dwVolumeSerialNumber) + ":" + std::to_string(info.nFileIndexHigh) +
         ":" + std::to_string(info.nFileIndexLow);
}

// Makes `link` a junction to `target`, as "mklink /J" does; false where
// the host makes none.
bool makeJunction(const std::string& link, const std::string& target) {
  if (!::CreateDirectoryA(link.c_str(), nullptr)) return false;
  HANDLE directory =
      ::CreateFileA(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  bool made = false;
  if (directory != INVALID_HANDLE_VALUE) {
    // A mount point's reparse data: tag, length, the substitute name's
    // offset and length, the print name's, then the names, each ended by
    // a zero character.
    std::wstring substitute = L"\\??\\" + std::wstring(target.begin(), target.end());
    std::vector<char> data(16 + (substitute.size() + 2) * sizeof(wchar_t), '\0');
    const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
    const WORD length = static_cast<WORD>(data.size() - 8);
    const WORD names[4] = {0, static_cast<WORD>(substitute.size() * sizeof(wchar_t)),
                           static_cast<WORD>((substitute.size() + 1) * sizeof(wchar_t)), 0};
    std::memcpy(data.data(), &tag, sizeof tag);
    std::memcpy(data.data() + 4, &length, sizeof length);
    std::memcpy(data.data() + 8, names, sizeof names);
    std::memcpy(data.data() + 16, substitute.c_str(), substitute.size() * sizeof(wchar_t));
    DWORD returned = 0;
    made = ::DeviceIoControl(directory, FSCTL_SET_REPARSE_POINT, data.data(),
                             static_cast<DWORD>(data.size()), nullptr, 0, &returned, nullptr) != 0;
    ::CloseHandle(directory);
  }
  if (!made) ::RemoveDirectoryA(link.c_str());
  return made;
}

// Other names of `directory` than the one it was made under, each where the
// host has one: the "\\?\" form, its short name, a junction to it (made in
// `scratch`), and the same directory under another drive letter (one that
// DefineDosDevice gives it, or one that shows the same tree, as
// ci/windows.sh sets up). What a host cannot show is named in `missing`.
// Wine makes no junctions and opens nothing through a drive letter that
// DefineDosDevice made.
std::vector<std::string> otherSpellings(const std::string& directory, const std::string& scratch,
                                        std::string& missing) {
  const std::string identity = identityOf(directory);
  std::vector<std::string> spellings = {"\\\\?\\" + directory};
  char shortName[MAX_PATH];
  DWORD length = ::GetShortPathNameA(directory.c_str(), shortName, MAX_PATH);
  if (length > 0 && length < MAX_PATH && directory != shortName) {
    spellings.push_back(shortName);
  } else {
    missing += " a short name;";
  }
  if (makeJunction(scratch + "\\LINK", directory)) {
    spellings.push_back(scratch + "\\LINK");
  } else {
    missing += " a junction;";
  }
  std::string drive;
  DWORD drives = ::GetLogicalDrives();
  for (char letter = 'Z'; letter >= 'D' && drive.empty(); --letter) {
    std::string root = std::string(1, letter) + ":";
    if ((drives & (1u << (letter - 'A'))) == 0) {
      if (::DefineDosDeviceA(0, root.c_str(), directory.c_str())) {
        if (identityOf(root + "\\") == identity) drive = root + "\\";
        ::DefineDosDeviceA(DDD_REMOVE_DEFINITION | DDD_EXACT_MATCH_ON_REMOVE, root.c_str(),
                           directory.c_str());
        if (!drive.empty()) ::DefineDosDeviceA(0, root.c_str(), directory.c_str());
      }
    } else if (std::toupper(static_cast<unsigned char>(directory[0])) != letter &&
               identityOf(root + directory.substr(2)) == identity) {
      drive = root + directory.substr(2);
    }
  }
  if (drive.empty()) {
    missing += " another drive letter;";
  } else {
    spellings.push_back(drive);
  }
  return spellings;
}

// Runs the program with GAZETRON set to `home`; its exit status, and its
// error stream in `errors`.
DWORD runProgram(const std::string& home, const std::string& scratch, std::string& errors) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  const std::string errorFile = scratch + "\\errors.txt";
  HANDLE error = ::CreateFileA(errorFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE nothing =
      ::CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, 0, &inherited, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nothing;
  startup.hStdOutput = nothing;
  startup.hStdError = error;
  ::SetEnvironmentVariableA("GAZETRON", home.c_str());
  std::string line = std::string("\"") + GAZETRON_BINARY + "\"";
  PROCESS_INFORMATION child{};
  DWORD status = 255;
  if (::CreateProcessA(GAZETRON_BINARY, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       scratch.c_str(), &startup, &child)) {
    ::WaitForSingleObject(child.hProcess, INFINITE);
    ::GetExitCodeProcess(child.hProcess, &status);
    ::CloseHandle(child.hThread);
    ::CloseHandle(child.hProcess);
  }
  ::SetEnvironmentVariableA("GAZETRON", nullptr);
  ::CloseHandle(error);
  ::CloseHandle(nothing);
  errors = readFile(errorFile);
  return status;
}

// The lock is the directory's own (its volume and file index), so every
// name of it meets the same lock, in this process and in another run.
TEST_F(Win32FilesTest, OneLockOfADirectoryAtATimeHoweverItIsNamed) {
  const std::string home = path("Board home");
  fs::create_directory(home);
  std::string missing;
  std::vector<std::string> spellings = otherSpellings(home, dir_.path(), missing);
  std::string lowered = home;
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::replace(lowered.begin(), lowered.end(), '\\', '/');
  spellings.insert(spellings.end(), {home + "\\", lowered + "/", home + "\\..\\Board home"});
  if (!missing.empty()) std::printf("not shown on this host:%s\n", missing.c_str());

  auto lock = files_.lockDirectory(home);
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(lock->notHeldBecause(), "");
  for (const std::string& spelling : spellings) {
    Win32FileSystem other(dir_.path());
    EXPECT_EQ(other.lockDirectory(spelling), nullptr) << spelling;
  }
  std::string errors;
  EXPECT_EQ(runProgram(spellings.front(), dir_.path(), errors), 1u) << errors;
  EXPECT_NE(errors.find("gazetron: Sharing violation: "), std::string::npos) << errors;
  EXPECT_NE(files_.lockDirectory(dir_.path()), nullptr) << "the directory above is another one";
  lock.reset();
  EXPECT_NE(Win32FileSystem(dir_.path()).lockDirectory(spellings.back()), nullptr);
  auto missingLock = files_.lockDirectory("NOWHERE");
  ASSERT_NE(missingLock, nullptr);
  EXPECT_EQ(missingLock->notHeldBecause(), "");
}

// Sets the file's (or directory's) last write to `seconds` ago.
void age(const std::string& name, long seconds) {
  HANDLE file = ::CreateFileA(name.c_str(), FILE_WRITE_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << name;
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER time{};
  time.LowPart = now.dwLowDateTime;
  time.HighPart = now.dwHighDateTime;
  time.QuadPart -= static_cast<ULONGLONG>(seconds) * 10000000ull;
  FILETIME then{time.LowPart, time.HighPart};
  EXPECT_TRUE(::SetFileTime(file, nullptr, nullptr, &then)) << name;
  ::CloseHandle(file);
}

// A killed run's temporary file goes once it is a minute old and nothing
// holds it open; every other name, however like one it looks, stays even
// when it is old. (Wine gives a file no other owner than the user who made
// it; the test of another user's file is in ci/windows.sh.)
TEST_F(Win32FilesTest, OnlyStaleTemporaryFilesOfThisProgramAreRemoved) {
  constexpr long kDay = 24 * 60 * 60;
  const struct {
    const char* name;
    long secondsOld;
    bool removed;
  } cases[] = {
      {".gazetron-AbC123", kDay, true},
      {".gazetron-70secs", 70, true},
      // The names earlier versions gave them.
      {".gazetron-12-3.tmp", kDay, true},
      // A run that was just killed, or one still at work.
      {".gazetron-fresh1", 0, false},
      {".gazetron-50secs", 50, false},
      // Not this program's.
      {".gazetron-toolong1", kDay, false},
      {".gazetron-ab_c12", kDay, false},
      {"NEWS.TXT", kDay, false},
  };
  std::vector<std::string> left;
  for (const auto& c : cases) {
    writeFile(path(c.name), "x");
    age(path(c.name), c.secondsOld);
    if (!c.removed) left.push_back(c.name);
  }
  // Under the name, but nothing a run leaves: a directory, a file with a
  // second name, one another program holds open.
  fs::create_directory(path(".gazetron-dir123"));
  writeFile(path(".gazetron-twice1"), "x");
  ASSERT_TRUE(
      ::CreateHardLinkA(path("twice.txt").c_str(), path(".gazetron-twice1").c_str(), nullptr));
  writeFile(path(".gazetron-held12"), "x");
  for (const char* name : {".gazetron-dir123", ".gazetron-twice1", ".gazetron-held12"}) {
    age(path(name), kDay);
    left.push_back(name);
  }
  left.push_back("twice.txt");
  HANDLE held = ::CreateFileA(path(".gazetron-held12").c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // A live run's, however old it looks.
  auto live = files_.openReplacement("NEWS.ANS");
  for (const std::string& name : names()) {
    if (std::find(left.begin(), left.end(), name) == left.end() &&
        std::none_of(std::begin(cases), std::end(cases),
                     [&](const auto& c) { return name == c.name; })) {
      age(path(name), kDay);
    }
  }

  files_.removeStaleTemporaries(dir_.path());
  ::CloseHandle(held);
  live->commit();
  left.push_back("NEWS.ANS");
  std::sort(left.begin(), left.end());
  EXPECT_EQ(names(), left);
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

// What the host would refuse a replacement, asked before anything is
// written, is what the replacement itself then meets; asking changes
// nothing. A read-only file is one Windows replaces with no other file.
TEST_F(Win32FilesTest, AReplacementRefusedBeforehandIsOneThatWouldFail) {
  fs::create_directory(path("NEWS.HTM"));
  writeFile(path("NEWS.ASC"), "last night");
  ASSERT_TRUE(::SetFileAttributesA(path("NEWS.ASC").c_str(), FILE_ATTRIBUTE_READONLY));
  const struct {
    const char* name;
    Keep keep;
    const char* refused;  // the DOS text, or null
  } cases[] = {
      {"NOWHERE\\NEWS.ASC", Keep::Nothing, kPathNotFound},
      {"NEWS.HTM", Keep::Nothing, kPermissionDenied},
      {"NEWS.ASC", Keep::Nothing, kPermissionDenied},
      {"NEWS.ASC", Keep::OwnerAndMode, kPermissionDenied},
      {"NEWS.ANS", Keep::Nothing, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto refusal = files_.replacementRefused(c.name, c.keep);
    ASSERT_EQ(refusal.has_value(), c.refused != nullptr)
        << (refusal ? refusal->hostReason() : "not refused");
    std::string met = "no error";
    try {
      auto out = files_.openReplacement(c.name, c.keep);
      out->write("tonight");
      out->commit();
    } catch (const PlatformError& error) {
      met = error.dosText();
    }
    EXPECT_EQ(met, c.refused ? c.refused : "no error");
    if (refusal) {
      EXPECT_EQ(refusal->dosText(), c.refused) << refusal->hostReason();
    }
  }
  EXPECT_NE(files_.replacementRefused("NEWS.ASC")->hostReason().find("read-only"),
            std::string::npos);
  ::SetFileAttributesA(path("NEWS.ASC").c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(readFile(path("NEWS.ASC")), "last night");
  EXPECT_EQ(names(), (std::vector<std::string>{"NEWS.ANS", "NEWS.ASC", "NEWS.HTM"}));
}

// Whole runs on the disk: a name that would overwrite the news file stops
// the run, and a PATH holding a command separator is only ever a name.
TEST(Win32Runs, ClashesAndPathsAreNames) {
  using testing::BoardDisk;
  using testing::TestBoard;
  TestBoard clash(BoardDisk::Host);
  clash.writeConfig(testing::withReadableColours(
      {"INFILENAME NEWS.ASC", "FILENAME " + clash.home() + "\\NEWS", "DIVIDER ---"}));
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
