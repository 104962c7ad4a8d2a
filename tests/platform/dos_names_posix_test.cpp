// DOS names on a real POSIX directory, and the file layer under them.
#include "platform/dos_names_posix.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
  std::vector<std::string> linesOf(const std::string& bytes) {
    writeFile(dir_.path() + "/IN.TXT", bytes);
    auto in = files_.openRead("IN.TXT");
    std::vector<std::string> lines;
    while (!in->atEnd()) lines.push_back(in->readLine());
    EXPECT_EQ(in->readLine(), "");
    return lines;
  }

  TempDir dir_;
  DosNames names_{dir_.path()};
  PosixFileSystem files_{names_};
};

TEST_F(PosixFilesTest, ReadsLinesUpToCrLfOrALoneLf) {
  using Lines = std::vector<std::string>;
  const struct {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"\r\n", {""}},
      {"\n\n", {"", ""}},
      {"\r\n\r\nx", {"", "", "x"}},
      {"a\rb\r\n", {"a\rb"}},
      {"a\r", {"a\r"}},
      {"\r\r\n", {"\r"}},
      {"\r", {"\r"}},
      {std::string("x\0y\xff\r\n\0", 7), {std::string("x\0y\xff", 4), std::string("\0", 1)}},
      {"\x1a\r\n", {"\x1a"}},
  };
  for (const auto& c : cases) EXPECT_EQ(linesOf(c.bytes), c.lines) << visible(c.bytes);
}

TEST_F(PosixFilesTest, LongLinesAndLineEndsAcrossReadBlocks) {
  const std::string hundredThousand(100000, 'x');
  EXPECT_EQ(linesOf(hundredThousand + "\r\nend"),
            (std::vector<std::string>{hundredThousand, "end"}));
  EXPECT_EQ(linesOf(hundredThousand), std::vector<std::string>{hundredThousand});
  // CR and LF on both sides of the first 64 KiB.
  for (size_t length : {65534u, 65535u, 65536u}) {
    const std::string line(length, 'y');
    EXPECT_EQ(linesOf(line + "\r\ntail"), (std::vector<std::string>{line, "tail"})) << length;
    EXPECT_EQ(linesOf(line + "\n"), std::vector<std::string>{line}) << length;
  }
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
