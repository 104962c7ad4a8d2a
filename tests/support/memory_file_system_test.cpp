// The file system the tests hold in memory: DOS names mean what they mean on
// the POSIX back-end, and failures carry the same DOS texts.
#include "support/memory_file_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/platform_error.h"
#include "support/test_board.h"

namespace gazetron {
namespace {

using testing::MemoryFileSystem;
using testing::visible;
using Names = std::vector<std::string>;

const std::string kNulName("NEWS\0.ANS", 9);

class MemoryFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files_.makeDirectory("C:\\BBS");
    files_.write("C:\\BBS\\news.txt", "news");
  }

  MemoryFileSystem files_;
};

TEST_F(MemoryFilesTest, NamesResolveAsOnThePosixBackEnd) {
  files_.makeDirectory("SET");
  for (const char* host : {"SET/news.TXT", "SET/News.txt", "SET/NEWS.txt", "caf\xc3\xa9"}) {
    files_.writeHostFile(host, host);
  }
  const struct {
    const char* name;
    const char* host;
  } cases[] = {
      {"C:\\BBS\\NEWS.TXT", "C:/BBS/news.txt"},
      {"c:/bbs/News.Txt", "C:/BBS/news.txt"},
      {"C:\\\\BBS//NEWS.TXT", "C:/BBS/news.txt"},
      // Spaces at the end of a component do not count.
      {"C:\\BBS  \\NEWS.TXT  ", "C:/BBS/news.txt"},
      // The top is both the root and the current directory.
      {"\\C:\\BBS\\NEWS.TXT", "C:/BBS/news.txt"},
      {"\\", "."},
      {"C:\\BBS\\.\\..\\BBS\\NEWS.TXT", "C:/BBS/news.txt"},
      // An exact match wins, otherwise the first in byte order:
      // "NEWS.txt" < "News.txt" < "news.TXT".
      {"SET\\News.txt", "SET/News.txt"},
      {"SET\\news.TXT", "SET/news.TXT"},
      {"SET\\NEWS.TXT", "SET/NEWS.txt"},
      {"set\\nEWS.tXT", "SET/NEWS.txt"},
      // Only ASCII letters are case-blind.
      {"CAF\xc3\xa9", "caf\xc3\xa9"},
      {"CAF\xc3\x89", "CAF\xc3\x89"},
      // A name that matches nothing takes the case as written.
      {"C:\\BBS\\New.Ans", "C:/BBS/New.Ans"},
      {"c:\\NOWHERE\\News.Txt", "C:/NOWHERE/News.Txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(files_.hostName(c.name), c.host) << visible(c.name);
}

TEST_F(MemoryFilesTest, AMatchingNameMeansThatFileAndItKeepsItsCase) {
  files_.write("C:\\BBS\\news.ans", "old");
  EXPECT_EQ(files_.openRead("C:\\BBS\\NEWS.ANS")->readLine(), "old");
  files_.replaceContents("C:\\BBS\\NEWS.ANS", "replaced");
  EXPECT_EQ(files_.read("c:\\bbs\\news.ans"), "replaced");
  files_.remove("C:\\BBS\\NEWS.ANS");
  EXPECT_FALSE(files_.exists("C:\\BBS\\NEWS.ANS"));

  // Made again under the name it was found by, it keeps its case; a name
  // never seen before takes the case as written.
  auto out = files_.openWrite("C:\\BBS\\NEWS.ANS");
  out->write("new");
  out->close();
  files_.openWrite("C:\\BBS\\NEWS.ASC")->close();
  EXPECT_EQ(files_.files(), (Names{"C:/BBS/NEWS.ASC", "C:/BBS/news.ans", "C:/BBS/news.txt"}));
  EXPECT_EQ(files_.read("C:\\BBS\\NEWS.ANS"), "new");
}

TEST_F(MemoryFilesTest, FailuresCarryTheDosTextTheNameAndTheHostName) {
  files_.write("C:\\BBS\\LOCKED.CFG", "locked");
  files_.setReadOnly("C:\\BBS\\LOCKED.CFG");
  const std::string locked = "C:\\BBS\\LOCKED.CFG";
  const std::string noDir = "C:\\NODIR\\A.TXT";
  const struct {
    const char* what;
    std::function<void()> call;
    const char* dosText;
    std::string name;
  } cases[] = {
      {"read, empty name", [&] { files_.openRead(""); }, kBadFileName, ""},
      {"write, empty name", [&] { files_.openWrite(""); }, kBadFileName, ""},
      {"append, empty name", [&] { files_.openAppend(""); }, kBadFileName, ""},
      {"remove, empty name", [&] { files_.remove(""); }, kBadFileName, ""},
      {"replace, empty name", [&] { files_.replaceContents("", "x"); }, kBadFileName, ""},
      {"host name, empty name", [&] { files_.hostName(""); }, kBadFileName, ""},
      {"read, NUL in the name", [&] { files_.openRead(kNulName); }, kBadFileName, kNulName},
      {"write, NUL in the name", [&] { files_.openWrite(kNulName); }, kBadFileName, kNulName},
      {"read, missing file", [&] { files_.openRead("C:\\BBS\\NONE.TXT"); }, kFileNotFound,
       "C:\\BBS\\NONE.TXT"},
      {"remove, missing file", [&] { files_.remove("C:\\BBS\\NONE.TXT"); }, kFileNotFound,
       "C:\\BBS\\NONE.TXT"},
      {"read, missing directory", [&] { files_.openRead(noDir); }, kPathNotFound, noDir},
      {"write, missing directory", [&] { files_.openWrite(noDir); }, kPathNotFound, noDir},
      {"append, missing directory", [&] { files_.openAppend(noDir); }, kPathNotFound, noDir},
      {"replace, missing directory", [&] { files_.replaceContents(noDir, "x"); }, kPathNotFound,
       noDir},
      {"remove, missing directory", [&] { files_.remove(noDir); }, kPathNotFound, noDir},
      {"write, a file as a directory", [&] { files_.openWrite("C:\\BBS\\NEWS.TXT\\A.TXT"); },
       kPathNotFound, "C:\\BBS\\NEWS.TXT\\A.TXT"},
      {"read, climbing out of nothing", [&] { files_.openRead("C:\\NODIR\\..\\BBS\\NEWS.TXT"); },
       kPathNotFound, "C:\\NODIR\\..\\BBS\\NEWS.TXT"},
      {"read, a directory", [&] { files_.openRead("C:\\BBS"); }, kPermissionDenied, "C:\\BBS"},
      {"write, a directory", [&] { files_.openWrite("C:\\BBS"); }, kPermissionDenied, "C:\\BBS"},
      {"remove, a directory", [&] { files_.remove("C:\\BBS"); }, kPermissionDenied, "C:\\BBS"},
      {"directory over a file", [&] { files_.makeDirectory("C:\\BBS\\NEWS.TXT"); },
       kPermissionDenied, "C:\\BBS\\NEWS.TXT"},
      {"write, read-only", [&] { files_.openWrite(locked); }, kPermissionDenied, locked},
      {"append, read-only", [&] { files_.openAppend(locked); }, kPermissionDenied, locked},
      {"replace, read-only", [&] { files_.replaceContents(locked, "x"); }, kPermissionDenied,
       locked},
      {"remove, read-only", [&] { files_.remove(locked); }, kPermissionDenied, locked},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.call();
      ADD_FAILURE() << "no error";
    } catch (const PlatformError& error) {
      EXPECT_EQ(error.dosText(), c.dosText);
      EXPECT_EQ(error.name(), c.name);
      EXPECT_FALSE(error.hostReason().empty());
      if (error.dosText() != kBadFileName) {
        EXPECT_EQ(error.hostReason().rfind(files_.hostName(c.name) + ": ", 0), 0u)
            << error.hostReason();
      }
    }
  }
  // Nothing failed halfway.
  EXPECT_EQ(files_.files(), (Names{"C:/BBS/LOCKED.CFG", "C:/BBS/news.txt"}));
  EXPECT_EQ(files_.read(locked), "locked");
  EXPECT_FALSE(files_.exists("C:\\NODIR"));
  EXPECT_FALSE(files_.exists(kNulName));

  files_.setReadOnly(locked, false);
  files_.openWrite(locked)->close();
  EXPECT_EQ(files_.read(locked), "");
}

TEST_F(MemoryFilesTest, ReadsLinesAsTheRealFilesDo) {
  const std::string longLine(100000, 'x');
  // CR as the last byte of the first 64 KiB block, LF as the first of the
  // next.
  const std::string blockLine(65535, 'y');
  const struct {
    std::string bytes;
    Names lines;
  } cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"\r\n\r\nx", {"", "", "x"}},
      {"a\rb\r\n", {"a\rb"}},
      {"a\r", {"a\r"}},
      {std::string("x\0y\xff\r\n\0", 7), {std::string("x\0y\xff", 4), std::string("\0", 1)}},
      {longLine + "\r\nend", {longLine, "end"}},
      {blockLine + "\r\nz", {blockLine, "z"}},
  };
  for (const auto& c : cases) {
    files_.write("IN.TXT", c.bytes);
    auto in = files_.openRead("IN.TXT");
    Names lines;
    while (!in->atEnd()) lines.push_back(in->readLine());
    EXPECT_EQ(in->readLine(), "");
    EXPECT_EQ(lines, c.lines) << visible(c.bytes.substr(0, 40));
  }
}

TEST_F(MemoryFilesTest, WritesAreVisibleAtOnce) {
  const std::string log = "C:\\BBS\\LOG.TXT";
  auto first = files_.openAppend(log);
  EXPECT_TRUE(files_.exists(log));
  first->write("one ");
  EXPECT_EQ(files_.read(log), "one ");
  auto second = files_.openAppend("c:\\bbs\\log.txt");
  second->write("two ");
  first->write("three");
  EXPECT_EQ(files_.read(log), "one two three");
  first->close();
  first->close();

  auto news = files_.openWrite("C:\\BBS\\NEWS.TXT");
  EXPECT_EQ(files_.read("C:\\BBS\\NEWS.TXT"), "");
  news->write("fresh");
  EXPECT_EQ(files_.read("C:\\BBS\\NEWS.TXT"), "fresh");
  // A file removed while open still takes writes, but under no name.
  files_.remove("C:\\BBS\\NEWS.TXT");
  news->write(" and gone");
  news->close();
  EXPECT_EQ(files_.files(), Names{"C:/BBS/LOG.TXT"});
}

}  // namespace
}  // namespace gazetron
