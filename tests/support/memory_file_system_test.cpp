// The file system and platform the tests hold in memory: DOS names mean what
// they mean on the POSIX back-end, failures carry the same DOS texts, and a
// whole run goes through without a disk.
#include "support/memory_file_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/platform_error.h"
#include "run/run.h"
#include "support/failing_file_system.h"
#include "support/fake_platform.h"
#include "support/test_board.h"

namespace gazetron {
namespace {

using testing::FailingFileSystem;
using testing::FakePlatform;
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

// Every file's host name and bytes.
std::map<std::string, std::string> contentsOf(MemoryFileSystem& files) {
  std::map<std::string, std::string> all;
  for (const std::string& host : files.files()) all[host] = files.read(host);
  return all;
}

TEST(MemoryCommandRunner, CopiesWithTheEffectOfDosCopy) {
  const struct {
    const char* what;
    const char* source;
    const char* target;
    const char* written;  // the file the copy writes, or nullptr for none
  } cases[] = {
      {"into a directory, over a file of another case", "NEWS.ASC", "C:\\BBS\\TXT",
       "C:/BBS/TXT/news.asc"},
      {"into a directory named with its separator", "NEWS.ASC", "C:\\BBS\\TXT\\",
       "C:/BBS/TXT/news.asc"},
      {"to a new file name", "C:\\BBS\\TXT\\NEWS.ASC", "C:\\BBS\\TXT\\ALTNEWS.ASC",
       "C:/BBS/TXT/ALTNEWS.ASC"},
      {"into a missing directory", "NEWS.ASC", "C:\\NONE\\NEWS.ASC", nullptr},
      {"from a missing file", "NONE.ASC", "C:\\BBS\\TXT", nullptr},
      {"from a directory", "C:\\BBS", "C:\\BBS\\TXT", nullptr},
      {"onto itself", "C:\\BBS\\TXT\\NEWS.ASC", "c:\\bbs\\txt", nullptr},
      {"over a read-only file", "NEWS.ASC", "C:\\BBS\\LOCKED", nullptr},
      {"to no name", "NEWS.ASC", "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakePlatform fake;
    MemoryFileSystem& files = fake.files;
    files.makeDirectory("C:\\BBS\\TXT");
    files.makeDirectory("C:\\BBS\\LOCKED");
    files.write("NEWS.ASC", "tonight's bulletin");
    files.write("C:\\BBS\\TXT\\news.asc", "last night's bulletin");
    files.write("C:\\BBS\\LOCKED\\NEWS.ASC", "kept");
    files.setReadOnly("C:\\BBS\\LOCKED\\NEWS.ASC");
    auto expected = contentsOf(files);
    if (c.written != nullptr) expected[c.written] = files.read(c.source);

    CopyCommand command{std::string("copy ") + c.source + " " + c.target + ">nul", c.source,
                        c.target};
    fake.commands.copy(command);
    EXPECT_EQ(contentsOf(files), expected);
    EXPECT_EQ(fake.commands.copies, Names{command.commandLine});
  }
}

std::string crLfLines(const Names& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// A board in C:\BBS whose bulletin is copied into C:\BBS\TXT, once under
// its own name and once as ALTNEWS.
void writeBoard(FakePlatform& fake) {
  fake.process.environment = {"GAZETRON=C:\\BBS"};
  fake.files.makeDirectory("C:\\BBS\\TXT");
  fake.files.write(
      "C:\\BBS\\GAZETRON.CFG",
      crLfLines({"INFILENAME NEWS.TXT", "FILENAME NEWS", "DIVIDER ---", "PATH C:\\BBS\\TXT",
                 "FILECOPY Y", "ALTNEWS Y", "EDITOR EDIT", "PREVIEW N", "ENTERPROMPT N"}));
  fake.files.write("C:\\BBS\\NEWS.TXT",
                   crLfLines({"12-Nov-96", "New file area", "Upload your best screens.", "---"}));
}

TEST(FakePlatform, AWholeRunTouchesNoDisk) {
  FakePlatform fake;
  writeBoard(fake);
  const std::string news = fake.files.read("C:\\BBS\\NEWS.TXT");

  EXPECT_EQ(gazetron::run(fake.platform()), 0) << fake.screen.transcript();
  EXPECT_EQ(fake.process.errors, Names{});
  EXPECT_EQ(fake.screen.textAt(3, 8, 8), "Finished");
  EXPECT_EQ(fake.commands.editorRuns, Names{"EDIT C:\\BBS\\NEWS.TXT"});
  // FILENAME names no directory, so the bulletin lands in the current one.
  EXPECT_EQ(fake.files.files(),
            (Names{"C:/BBS/GAZETRON.CFG", "C:/BBS/NEWS.TXT", "C:/BBS/TXT/ALTNEWS.ANS",
                   "C:/BBS/TXT/ALTNEWS.ASC", "C:/BBS/TXT/NEWS.ANS", "C:/BBS/TXT/NEWS.ASC",
                   "NEWS.ANS", "NEWS.ASC"}));
  const std::string plain = fake.files.read("NEWS.ASC");
  EXPECT_NE(plain.find("New file area"), std::string::npos) << visible(plain);
  EXPECT_NE(fake.files.read("NEWS.ANS").find(ESC "["), std::string::npos);
  for (const char* copy : {"C:\\BBS\\TXT\\NEWS.ASC", "C:\\BBS\\TXT\\ALTNEWS.ASC"}) {
    EXPECT_EQ(fake.files.read(copy), plain) << copy;
  }
  EXPECT_EQ(fake.files.read("C:\\BBS\\TXT\\ALTNEWS.ANS"), fake.files.read("NEWS.ANS"));
  EXPECT_EQ(fake.files.read("C:\\BBS\\NEWS.TXT"), news);
}

TEST(FakePlatform, AFailingFileSystemWrapsTheMemoryOne) {
  FakePlatform fake;
  writeBoard(fake);
  FailingFileSystem failing(fake.files, [](std::string_view operation, const std::string& name) {
    return operation == "openWrite" && name == "NEWS.ASC";
  });
  Platform platform{fake.screen, failing, fake.process, fake.clock, fake.commands};

  EXPECT_EQ(gazetron::run(platform), 1);
  EXPECT_EQ(fake.screen.textAt(2, 2, 9), "Disk full");
  EXPECT_EQ(fake.process.errors,
            Names{"gazetron: Disk full: NEWS.ASC (failure requested by the test)"});
  EXPECT_FALSE(fake.files.exists("NEWS.ASC"));
  EXPECT_EQ(fake.commands.copies, Names{});
}

}  // namespace
}  // namespace gazetron
