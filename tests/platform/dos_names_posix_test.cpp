// DOS names on a real POSIX directory, and the file layer under them.
#include "platform/dos_names_posix.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/files_posix.h"
#include "platform/platform_error.h"
#include "support/test_board.h"

namespace gazetron {
namespace {

using testing::filesIn;
using testing::readFile;
using testing::TempDir;
using testing::upperCased;
using testing::visible;
using testing::writeFile;

class DosNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(root() + "/board");
    writeFile(root() + "/board/news.txt", "news");
  }
  const std::string& root() const { return dir_.path(); }

  TempDir dir_;
};

TEST_F(DosNamesTest, AnUpperCasedHomeDirectoryFindsTheLowerCaseOne) {
  DosNames names;
  const std::string home = upperCased(root()) + "\\BOARD\\";
  EXPECT_EQ(names.resolve(home + "NEWS.TXT"), root() + "/board/news.txt");
  EXPECT_EQ(names.resolve(home + "GAZETRON.CFG"), root() + "/board/GAZETRON.CFG");
  // Spaces at the end of a component do not count.
  EXPECT_EQ(names.resolve(upperCased(root()) + "\\BOARD  \\NEWS.TXT  "),
            root() + "/board/news.txt");
}

// Relative names are taken from the current directory and come out
// absolute, under the name the shell gave the directory (PWD) when that
// leads to it, a link included; otherwise under the host's own path.
TEST_F(DosNamesTest, ARelativeNameComesOutAbsolute) {
  const std::string link = root() + "/linked";
  ASSERT_EQ(::symlink((root() + "/board").c_str(), link.c_str()), 0);
  char* before = ::getcwd(nullptr, 0);
  ASSERT_NE(before, nullptr);
  const char* pwd = ::getenv("PWD");
  const std::string oldPwd = pwd ? pwd : "";
  ASSERT_EQ(::chdir(link.c_str()), 0);
  const struct {
    std::string pwd;
    std::string home;
  } cases[] = {
      {link, link},
      {link + "/../linked", root() + "/board"},
      {root(), root() + "/board"},
      {"relative", root() + "/board"},
  };
  for (const auto& c : cases) {
    ::setenv("PWD", c.pwd.c_str(), 1);
    DosNames names;
    EXPECT_EQ(names.resolve("NEWS.TXT"), c.home + "/news.txt") << c.pwd;
    EXPECT_EQ(names.resolve("..\\BOARD\\NEWS.TXT"), c.home + "/../board/news.txt") << c.pwd;
  }
  EXPECT_EQ(::chdir(before), 0);
  std::free(before);
  if (pwd) {
    ::setenv("PWD", oldPwd.c_str(), 1);
  } else {
    ::unsetenv("PWD");
  }
}

TEST_F(DosNamesTest, BackslashAndSlashBothSeparate) {
  DosNames names(root());
  EXPECT_EQ(names.resolve("BOARD\\NEWS.TXT"), root() + "/board/news.txt");
  EXPECT_EQ(names.resolve("board/News.Txt"), root() + "/board/news.txt");
  EXPECT_EQ(names.resolve("BOARD\\\\NEWS.TXT"), root() + "/board/news.txt");
}

TEST_F(DosNamesTest, AnExactMatchWinsOtherwiseTheFirstInByteOrder) {
  for (const char* name : {"news.TXT", "News.txt", "NEWS.txt"})
    writeFile(root() + "/" + name, name);
  DosNames names(root());
  EXPECT_EQ(names.resolve("News.txt"), root() + "/News.txt");
  EXPECT_EQ(names.resolve("news.TXT"), root() + "/news.TXT");
  // "NEWS.txt" < "News.txt" < "news.TXT" byte by byte.
  EXPECT_EQ(names.resolve("NEWS.TXT"), root() + "/NEWS.txt");
  EXPECT_EQ(names.resolve("nEWS.tXT"), root() + "/NEWS.txt");
  EXPECT_EQ(DosNames::findInDirectory(root(), "NEWS.TXT"), "NEWS.txt");
  EXPECT_EQ(DosNames::findInDirectory(root(), "NOTHING"), "");
}

// The home directory as the operator typed it in GAZETRON: where a part is
// not there in upper case, the one spelled as typed is taken, even beside
// one of the same name that comes first in byte order; an exact upper-case
// one still wins, and names past the typed text are looked up as ever.
TEST_F(DosNamesTest, TheHomeAsTypedComesBeforeOtherCases) {
  std::filesystem::create_directory(root() + "/Board");
  writeFile(root() + "/Board/news.txt", "other board");
  std::filesystem::create_directory(root() + "/board/Sub");
  std::filesystem::create_directory(root() + "/board/sub");
  DosNames names;
  const std::string home = upperCased(root()) + "\\BOARD\\";
  names.typedAs(home, root() + "\\board\\");
  EXPECT_EQ(names.resolve(home + "NEWS.TXT"), root() + "/board/news.txt");
  EXPECT_EQ(names.resolve(home + "SUB"), root() + "/board/Sub");
  // Without the typed spelling: the first in byte order.
  DosNames untyped;
  EXPECT_EQ(untyped.resolve(home + "NEWS.TXT"), root() + "/Board/news.txt");

  std::filesystem::create_directory(root() + "/BOARD");
  DosNames exact;
  exact.typedAs(home, root() + "\\board\\");
  EXPECT_EQ(exact.resolve(home + "NEWS.TXT"), root() + "/BOARD/NEWS.TXT");
}

TEST_F(DosNamesTest, OnlyAsciiLettersAreCaseBlind) {
  writeFile(root() + "/caf\xc3\xa9", "x");
  DosNames names(root());
  EXPECT_EQ(names.resolve("CAF\xc3\xa9"), root() + "/caf\xc3\xa9");
  EXPECT_EQ(names.resolve("CAF\xc3\x89"), root() + "/CAF\xc3\x89");
}

TEST_F(DosNamesTest, ANewFileKeepsTheCaseWritten) {
  DosNames names(root());
  EXPECT_EQ(names.resolve("BOARD\\NEWS.ANS"), root() + "/board/NEWS.ANS");
  EXPECT_EQ(names.resolve("BOARD\\New.Asc"), root() + "/board/New.Asc");
  EXPECT_EQ(names.resolve("NOWHERE\\News.Txt"), root() + "/NOWHERE/News.Txt");
}

TEST_F(DosNamesTest, AFileDeletedAndMadeAgainKeepsItsCase) {
  writeFile(root() + "/board/news.ans", "old");
  DosNames names(root());
  PosixFileSystem files(names);
  ASSERT_TRUE(exists(files, "BOARD\\NEWS.ANS"));
  files.remove("BOARD\\NEWS.ANS");
  EXPECT_FALSE(exists(files, "BOARD\\NEWS.ANS"));
  auto out = files.openReplacement("BOARD\\NEWS.ANS");
  out->write("new");
  out->commit();
  EXPECT_EQ(filesIn(root() + "/board"), (std::vector<std::string>{"news.ans", "news.txt"}));
  EXPECT_EQ(readFile(root() + "/board/news.ans"), "new");

  // A fresh lookup of a name whose file is gone takes the case as written.
  files.remove("BOARD\\NEWS.ANS");
  DosNames later(root());
  EXPECT_EQ(later.resolve("BOARD\\NEWS.ANS"), root() + "/board/NEWS.ANS");
}

class PosixFilesTest : public ::testing::Test {
 protected:
  TempDir dir_;
  DosNames names_{dir_.path()};
  PosixFileSystem files_{names_};
};

// What `readAt` gives from `offset`, asked for `size` bytes.
std::string bytesAt(InputFile& in, std::uint64_t offset, size_t size) {
  std::string block(size, '\0');
  block.resize(in.readAt(offset, block.data(), size));
  return block;
}

// Any offset, in any order, as often as asked: every byte as the file has
// it, fewer only at the end, none past it.
TEST_F(PosixFilesTest, ReadsTheBytesAtAnyOffsetUntranslated) {
  const std::string bytes =
      std::string("a\r\nb\rc\0\xff\x1a", 9) + std::string(100000, 'x') + "\r\nend";
  writeFile(dir_.path() + "/IN.TXT", bytes);
  auto in = files_.openRead("in.txt");
  EXPECT_EQ(in->stamp().size, bytes.size());
  for (std::uint64_t offset : {size_t{0}, size_t{1}, size_t{65535}, size_t{65536}, bytes.size() - 1,
                               bytes.size(), bytes.size() + 10}) {
    for (size_t size : {size_t{1}, size_t{3}, size_t{65536}, size_t{200000}}) {
      const size_t from = std::min<size_t>(offset, bytes.size());
      EXPECT_EQ(bytesAt(*in, offset, size), bytes.substr(from, size)) << offset << " " << size;
    }
  }
  EXPECT_EQ(bytesAt(*in, 0, 4), "a\r\nb");
}

TEST_F(PosixFilesTest, WritesBytesUntranslatedAppendAddsAndAReplacementReplaces) {
  const std::string bytes("a\r\nb\nc\r\x1a\0\xff", 10);
  auto out = files_.openReplacement("OUT.BIN");
  out->write(bytes);
  out->close();
  out->close();
  EXPECT_EQ(readFile(dir_.path() + "/OUT.BIN"), bytes);

  auto more = files_.openAppend("out.bin");
  more->write("++");
  more->close();
  EXPECT_EQ(readFile(dir_.path() + "/OUT.BIN"), bytes + "++");

  files_.openReplacement("Out.Bin")->commit();
  EXPECT_EQ(readFile(dir_.path() + "/OUT.BIN"), "");
  EXPECT_EQ(filesIn(dir_.path()), std::vector<std::string>{"OUT.BIN"});
}

TEST_F(PosixFilesTest, AReplacementKeepingTheModeLeavesOnlyTheNewFile) {
  writeFile(dir_.path() + "/news.txt", "old contents\r\n");
  ::chmod((dir_.path() + "/news.txt").c_str(), 0640);
  auto replacement = files_.openReplacement("NEWS.TXT", Keep::OwnerAndMode);
  replacement->write("new\r\n");
  replacement->commit();
  EXPECT_EQ(readFile(dir_.path() + "/news.txt"), "new\r\n");
  EXPECT_EQ(filesIn(dir_.path()), std::vector<std::string>{"news.txt"});
  struct stat st;
  ASSERT_EQ(::stat((dir_.path() + "/news.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(PosixFilesTest, AReplacementThatFailsKeepsTheOldFileWhole) {
  const std::string locked = dir_.path() + "/locked";
  std::filesystem::create_directory(locked);
  writeFile(locked + "/news.txt", "old contents\r\n");
  ::chmod(locked.c_str(), 0555);
  const std::string probe = locked + "/probe";
  if (FILE* f = std::fopen(probe.c_str(), "w")) {
    std::fclose(f);
    std::remove(probe.c_str());
    ::chmod(locked.c_str(), 0755);
    GTEST_SKIP() << "permissions do not bind this user";
  }
  try {
    auto replacement = files_.openReplacement("LOCKED\\NEWS.TXT", Keep::OwnerAndMode);
    replacement->write("new\r\n");
    replacement->commit();
    ADD_FAILURE() << "no error";
  } catch (const PlatformError& error) {
    EXPECT_EQ(error.dosText(), kPermissionDenied);
    EXPECT_EQ(error.name(), "LOCKED\\NEWS.TXT");
  }
  ::chmod(locked.c_str(), 0755);
  EXPECT_EQ(readFile(locked + "/news.txt"), "old contents\r\n");
  EXPECT_EQ(filesIn(locked), std::vector<std::string>{"news.txt"});
}

TEST_F(PosixFilesTest, ErrorsCarryTheDosTextAndTheName) {
  const struct {
    const char* what;
    std::function<void()> call;
    const char* dosText;
    const char* name;
  } cases[] = {
      {"read empty", [&] { files_.openRead(""); }, kBadFileName, ""},
      {"replace empty", [&] { files_.openReplacement(""); }, kBadFileName, ""},
      {"append empty", [&] { files_.openAppend(""); }, kBadFileName, ""},
      {"remove empty", [&] { files_.remove(""); }, kBadFileName, ""},

      {"read missing", [&] { files_.openRead("MISSING.TXT"); }, kFileNotFound, "MISSING.TXT"},
      {"read in missing directory", [&] { files_.openRead("NO\\X.TXT"); }, kPathNotFound,
       "NO\\X.TXT"},
      {"append in missing directory", [&] { files_.openAppend("NO\\X.TXT"); }, kPathNotFound,
       "NO\\X.TXT"},
      {"replace in missing directory", [&] { files_.openReplacement("NO\\X.TXT"); }, kPathNotFound,
       "NO\\X.TXT"},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const PlatformError& error) {
      EXPECT_EQ(error.dosText(), c.dosText) << c.what;
      EXPECT_EQ(error.name(), c.name) << c.what;
      EXPECT_FALSE(error.hostReason().empty()) << c.what;
    }
  }
  EXPECT_FALSE(exists(files_, ""));
  EXPECT_TRUE(filesIn(dir_.path()).empty());
}

TEST_F(PosixFilesTest, ADirectoryIsNoFileToRead) {
  std::filesystem::create_directory(dir_.path() + "/sub");
  EXPECT_TRUE(exists(files_, "SUB"));
  EXPECT_THROW(files_.openRead("SUB"), PlatformError);
}

}  // namespace
}  // namespace gazetron
