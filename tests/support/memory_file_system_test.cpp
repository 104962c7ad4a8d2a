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

// Every byte an open file gives.
std::string bytesOf(InputFile& in) {
  std::string bytes(in.stamp().size + 1, '\0');
  bytes.resize(in.readAt(0, bytes.data(), bytes.size()));
  return bytes;
}

class MemoryFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files_.makeDirectory("C:\\BBS");
    files_.write("C:\\BBS\\news.txt", "news");
  }
  void replace(const std::string& name, const std::string& bytes) {
    auto out = files_.openReplacement(name);
    out->write(bytes);
    out->commit();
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
  EXPECT_EQ(bytesOf(*files_.openRead("C:\\BBS\\NEWS.ANS")), "old");
  replace("C:\\BBS\\NEWS.ANS", "replaced");
  EXPECT_EQ(files_.read("c:\\bbs\\news.ans"), "replaced");
  files_.remove("C:\\BBS\\NEWS.ANS");
  EXPECT_FALSE(exists(files_, "C:\\BBS\\NEWS.ANS"));

  // Made again under the name it was found by, it keeps its case; a name
  // never seen before takes the case as written.
  replace("C:\\BBS\\NEWS.ANS", "new");
  replace("C:\\BBS\\NEWS.ASC", "");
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
      {"replace, empty name", [&] { files_.openReplacement(""); }, kBadFileName, ""},
      {"append, empty name", [&] { files_.openAppend(""); }, kBadFileName, ""},
      {"remove, empty name", [&] { files_.remove(""); }, kBadFileName, ""},
      {"host name, empty name", [&] { files_.hostName(""); }, kBadFileName, ""},
      {"read, NUL in the name", [&] { files_.openRead(kNulName); }, kBadFileName, kNulName},
      {"replace, NUL in the name", [&] { files_.openReplacement(kNulName); }, kBadFileName,
       kNulName},
      {"read, missing file", [&] { files_.openRead("C:\\BBS\\NONE.TXT"); }, kFileNotFound,
       "C:\\BBS\\NONE.TXT"},
      {"read, missing directory", [&] { files_.openRead(noDir); }, kPathNotFound, noDir},
      {"replace, missing directory", [&] { files_.openReplacement(noDir); }, kPathNotFound, noDir},
      {"append, missing directory", [&] { files_.openAppend(noDir); }, kPathNotFound, noDir},
      {"replace, a file as a directory",
       [&] { files_.openReplacement("C:\\BBS\\NEWS.TXT\\A.TXT"); }, kPathNotFound,
       "C:\\BBS\\NEWS.TXT\\A.TXT"},
      {"read, climbing out of nothing", [&] { files_.openRead("C:\\NODIR\\..\\BBS\\NEWS.TXT"); },
       kPathNotFound, "C:\\NODIR\\..\\BBS\\NEWS.TXT"},
      {"read, a directory", [&] { files_.openRead("C:\\BBS"); }, kPermissionDenied, "C:\\BBS"},
      {"replace, a directory", [&] { files_.openReplacement("C:\\BBS"); }, kPermissionDenied,
       "C:\\BBS"},
      {"remove, a directory", [&] { files_.remove("C:\\BBS"); }, kPermissionDenied, "C:\\BBS"},
      {"directory over a file", [&] { files_.makeDirectory("C:\\BBS\\NEWS.TXT"); },
       kPermissionDenied, "C:\\BBS\\NEWS.TXT"},
      {"append, read-only", [&] { files_.openAppend(locked); }, kPermissionDenied, locked},
      {"replace, read-only", [&] { replace(locked, "x"); }, kPermissionDenied, locked},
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
  EXPECT_FALSE(exists(files_, "C:\\NODIR"));
  EXPECT_FALSE(exists(files_, kNulName));

  files_.setReadOnly(locked, false);
  replace(locked, "");
  EXPECT_EQ(files_.read(locked), "");
  EXPECT_NO_THROW(files_.remove("C:\\BBS\\NONE.TXT"));
}

// A closed directory takes no new file, replacement or removal, as one the
// run's user may not write; what the file system refuses beforehand is
// what it then refuses.
TEST_F(MemoryFilesTest, AClosedDirectoryAndReplacementsRefusedBeforehand) {
  files_.makeDirectory("C:\\BBS\\TXT");
  files_.write("C:\\BBS\\TXT\\NEWS.ASC", "last night");
  files_.write("C:\\BBS\\LOCKED.CFG", "locked");
  files_.setReadOnly("C:\\BBS\\LOCKED.CFG");
  files_.closeDirectory("C:\\BBS\\TXT");
  const struct {
    const char* name;
    const char* refused;  // null: replaced
  } cases[] = {
      {"C:\\BBS\\TXT\\NEWS.ASC", kPermissionDenied}, {"C:\\BBS\\TXT\\NEW.ANS", kPermissionDenied},
      {"C:\\NODIR\\A.TXT", kPathNotFound},           {"C:\\BBS", kPermissionDenied},
      {"C:\\BBS\\LOCKED.CFG", kPermissionDenied},    {"C:\\BBS\\NEW.ANS", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto refusal = files_.replacementRefused(c.name);
    ASSERT_EQ(refusal.has_value(), c.refused != nullptr);
    if (!refusal) {
      EXPECT_NO_THROW(replace(c.name, "tonight"));
      continue;
    }
    EXPECT_EQ(refusal->dosText(), c.refused);
    try {
      replace(c.name, "tonight");
      ADD_FAILURE() << "replaced";
    } catch (const PlatformError& error) {
      EXPECT_EQ(error.dosText(), c.refused);
    }
  }
  EXPECT_THROW(files_.openAppend("C:\\BBS\\TXT\\NEW.LOG"), PlatformError);
  EXPECT_THROW(files_.remove("C:\\BBS\\TXT\\NEWS.ASC"), PlatformError);
  files_.openAppend("C:\\BBS\\TXT\\NEWS.ASC")->write(", appended");
  EXPECT_EQ(files_.read("C:\\BBS\\TXT\\NEWS.ASC"), "last night, appended");
  EXPECT_EQ(files_.list("C:\\BBS\\TXT"), (Names{"NEWS.ASC"}));

  files_.closeDirectory("C:\\BBS\\TXT", false);
  EXPECT_FALSE(files_.replacementRefused("C:\\BBS\\TXT\\NEW.ANS").has_value());
  replace("C:\\BBS\\TXT\\NEW.ANS", "tonight");
  EXPECT_EQ(files_.read("C:\\BBS\\TXT\\NEW.ANS"), "tonight");
}

// Any offset, in any order, as often as asked: every byte as written,
// fewer only at the end, none past it.
TEST_F(MemoryFilesTest, ReadsTheBytesAtAnyOffsetAsTheRealFilesDo) {
  const std::string bytes = std::string("a\r\nb\rc\0\xff", 8) + std::string(100000, 'x');
  files_.write("IN.TXT", bytes);
  auto in = files_.openRead("in.txt");
  EXPECT_EQ(in->stamp().size, bytes.size());
  for (std::uint64_t offset :
       {size_t{0}, size_t{7}, size_t{65536}, bytes.size(), bytes.size() + 1}) {
    for (size_t size : {size_t{1}, size_t{65536}, size_t{200000}}) {
      std::string block(size, '\0');
      block.resize(in->readAt(offset, block.data(), size));
      EXPECT_EQ(block, bytes.substr(std::min<size_t>(offset, bytes.size()), size))
          << offset << " " << size;
    }
  }
}

TEST_F(MemoryFilesTest, AppendsAreVisibleAtOnceAndAReplacementOnlyWhenCommitted) {
  const std::string log = "C:\\BBS\\LOG.TXT";
  auto first = files_.openAppend(log);
  EXPECT_TRUE(exists(files_, log));
  first->write("one ");
  EXPECT_EQ(files_.read(log), "one ");
  auto second = files_.openAppend("c:\\bbs\\log.txt");
  second->write("two ");
  first->write("three");
  EXPECT_EQ(files_.read(log), "one two three");
  first->close();
  first->close();

  const std::string newsName = "C:\\BBS\\NEWS.TXT";
  const FileStamp before = files_.stamp(newsName);
  {
    auto news = files_.openReplacement(newsName);
    news->write("fresh");
    EXPECT_EQ(files_.read(newsName), "news");
    EXPECT_EQ(files_.files().size(), 3u) << "a temporary file beside it";
  }
  EXPECT_EQ(files_.read(newsName), "news");
  EXPECT_EQ(files_.stamp(newsName), before);
  EXPECT_EQ(files_.files(), (Names{"C:/BBS/LOG.TXT", "C:/BBS/news.txt"}));
  replace(newsName, "fresh");
  EXPECT_EQ(files_.read(newsName), "fresh");
  EXPECT_NE(files_.stamp(newsName).identity, before.identity);
  EXPECT_EQ(files_.files(), (Names{"C:/BBS/LOG.TXT", "C:/BBS/news.txt"}));
}

TEST_F(MemoryFilesTest, LocksAndStaleTemporaries) {
  auto lock = files_.lockDirectory("C:\\BBS");
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(files_.lockDirectory("c:\\bbs"), nullptr);
  lock.reset();
  EXPECT_NE(files_.lockDirectory("C:\\BBS"), nullptr);

  files_.leaveTemporary("C:\\BBS", "left by a killed run");
  auto live = files_.openReplacement("C:\\BBS\\NEWS.ANS");
  EXPECT_EQ(files_.files().size(), 3u);
  files_.removeStaleTemporaries("C:\\BBS");
  EXPECT_EQ(files_.files().size(), 2u) << "the live one stays";
  live->commit();
  EXPECT_EQ(files_.files(), (Names{"C:/BBS/NEWS.ANS", "C:/BBS/news.txt"}));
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
                 "FILECOPY Y", "ALTNEWS Y", "EDITOR EDIT", "PREVIEW N", "ENTERPROMPT N",
                 "TEXTCOLOUR 7", "DATECOLOUR 11", "BOXCOLOUR 9", "HEADERCOLOUR 14"}));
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
    return operation == "openReplacement" && name == "NEWS.ASC";
  });
  Platform platform{fake.screen, failing, fake.process, fake.clock, fake.commands};

  EXPECT_EQ(gazetron::run(platform), 1);
  EXPECT_EQ(fake.screen.textAt(2, 2, 9), "Disk full");
  EXPECT_EQ(fake.process.errors,
            Names{"gazetron: Disk full: NEWS.ASC (failure requested by the test)"});
  EXPECT_FALSE(exists(fake.files, "NEWS.ASC"));
  EXPECT_FALSE(exists(fake.files, "NEWS.ANS"));
  EXPECT_FALSE(exists(fake.files, "C:\\BBS\\TXT\\NEWS.ASC"));
}

}  // namespace
}  // namespace gazetron
