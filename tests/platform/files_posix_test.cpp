// What the POSIX file layer guarantees about files: replacements that are
// whole or absent, attributes kept where asked, copies that never follow a
// planted link, reads that never block on a FIFO or a device, identities
// that see through names, the lock of a directory, and the clearing of what
// a killed run left.
#include "platform/files_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos_names_posix.h"
#include "platform/platform_error.h"
#include "support/test_board.h"

namespace gazetron::testing {
namespace {

class PosixFileLayer : public ::testing::Test {
 protected:
  std::string at(const std::string& relative) const { return dir.path() + "/" + relative; }
  mode_t modeOf(const std::string& relative) const {
    struct stat st {};
    ::lstat(at(relative).c_str(), &st);
    return st.st_mode;
  }
  void replace(const std::string& name, const std::string& bytes, Keep keep = Keep::Nothing) {
    auto out = files.openReplacement(name, keep);
    out->write(bytes);
    out->commit();
  }

  TempDir dir;
  DosNames names{dir.path()};
  PosixFileSystem files{names};
};

TEST_F(PosixFileLayer, AReplacementIsInvisibleUntilCommittedAndGoneWhenDropped) {
  writeFile(at("NEWS.ANS"), "last night");
  {
    auto out = files.openReplacement("news.ans");
    out->write("tonight, half written");
    EXPECT_EQ(readFile(at("NEWS.ANS")), "last night");
    ASSERT_EQ(filesIn(dir.path()).size(), 2u) << "a temporary file beside the target";
    EXPECT_EQ(filesIn(dir.path())[0].rfind(".gazetron-", 0), 0u);
  }  // dropped: an error or a fatal error screen
  EXPECT_EQ(readFile(at("NEWS.ANS")), "last night");
  EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"NEWS.ANS"});

  replace("news.ans", "tonight");
  EXPECT_EQ(readFile(at("NEWS.ANS")), "tonight");
  EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"NEWS.ANS"});
}

TEST_F(PosixFileLayer, ANewFileHasTheUsualModeAndKeepingTakesTheOldOne) {
  mode_t mask = ::umask(022);
  replace("NEW.TXT", "x");
  EXPECT_EQ(modeOf("NEW.TXT") & 07777, 0644u);
  writeFile(at("news.txt"), "old");
  ::chmod(at("news.txt").c_str(), 0604);
  replace("NEWS.TXT", "new", Keep::OwnerAndMode);
  EXPECT_EQ(modeOf("news.txt") & 07777, 0604u);
  replace("NEWS.TXT", "newer");
  EXPECT_EQ(modeOf("news.txt") & 07777, 0644u);
  ::umask(mask);
}

// A news file reached through a link is rewritten where it lies; a link
// planted where a copy or a bulletin goes is replaced, never followed.
TEST_F(PosixFileLayer, LinksAreFollowedOnlyWhenTheOldFileIsKept) {
  writeFile(at("real.txt"), "news");
  writeFile(at("victim.conf"), "secret settings");
  ASSERT_EQ(::symlink("real.txt", at("news.txt").c_str()), 0);
  ASSERT_EQ(::symlink("victim.conf", at("ALTNEWS.ASC").c_str()), 0);
  replace("NEWS.TXT", "rewritten news", Keep::OwnerAndMode);
  EXPECT_EQ(readFile(at("real.txt")), "rewritten news");
  EXPECT_TRUE(S_ISLNK(modeOf("news.txt")));

  writeFile(at("NEWS.ASC"), "bulletin");
  files.copy("NEWS.ASC", "ALTNEWS.ASC");
  EXPECT_EQ(readFile(at("victim.conf")), "secret settings");
  EXPECT_FALSE(S_ISLNK(modeOf("ALTNEWS.ASC")));
  EXPECT_EQ(readFile(at("ALTNEWS.ASC")), "bulletin");
}

TEST_F(PosixFileLayer, ACopyReplacesAnExistingFileThatKeepsItsCase) {
  std::filesystem::create_directories(at("bbs/txt"));
  writeFile(at("bbs/txt/news.asc"), "an older and much longer bulletin\r\n");
  writeFile(at("NEWS.ASC"), "plain bulletin\r\n");
  files.copy("NEWS.ASC", "BBS\\TXT\\NEWS.ASC");
  EXPECT_EQ(readFile(at("bbs/txt/news.asc")), "plain bulletin\r\n");
  EXPECT_EQ(filesIn(at("bbs/txt")), std::vector<std::string>{"news.asc"});
  for (const char* source : {"GONE.ASC", "BBS"}) {
    EXPECT_THROW(files.copy(source, "BBS\\TXT\\X"), PlatformError) << source;
  }
  EXPECT_THROW(files.copy("NEWS.ASC", "NOWHERE\\X"), PlatformError);
  EXPECT_EQ(filesIn(at("bbs/txt")), std::vector<std::string>{"news.asc"});
}

// Reading never waits: a FIFO, a device or a directory is refused at once.
TEST_F(PosixFileLayer, OnlyRegularFilesAreRead) {
  ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/zero", at("zero").c_str()), 0);
  std::filesystem::create_directory(at("dir"));
  for (const char* name : {"FIFO", "ZERO", "DIR"}) {
    try {
      files.openRead(name);
      ADD_FAILURE() << name << " was opened";
    } catch (const PlatformError& error) {
      EXPECT_EQ(error.dosText(), kPermissionDenied) << name;
      EXPECT_EQ(error.name(), name);
    }
  }
  writeFile(at("real.txt"), "a\r\nb\nc\n");
  ASSERT_EQ(::symlink("real.txt", at("link.txt").c_str()), 0);
  auto in = files.openRead("LINK.TXT");
  std::string block(16, '\0');
  block.resize(in->readAt(0, block.data(), block.size()));
  EXPECT_EQ(block, "a\r\nb\nc\n");
  EXPECT_EQ(in->stamp(), files.stamp("REAL.TXT"));
}

TEST_F(PosixFileLayer, StampsTellFilesApartHoweverTheyAreNamed) {
  writeFile(at("news.txt"), "news");
  ASSERT_EQ(::link(at("news.txt").c_str(), at("other.txt").c_str()), 0);
  ASSERT_EQ(::symlink("news.txt", at("sym.txt").c_str()), 0);
  const std::string news = files.stamp("NEWS.TXT").identity;
  EXPECT_EQ(files.stamp("news.txt").identity, news);
  EXPECT_EQ(files.stamp("OTHER.TXT").identity, news);
  EXPECT_EQ(files.stamp("SYM.TXT").identity, news);
  EXPECT_EQ(files.stamp(dir.path() + "\\.\\NEWS.TXT").identity, news);
  // Names with no file are the same when they would make the same file.
  EXPECT_FALSE(files.stamp("NEW.ASC").exists);
  EXPECT_EQ(files.stamp("NEW.ASC").identity, files.stamp(dir.path() + "/NEW.ASC").identity);
  EXPECT_NE(files.stamp("NEW.ASC").identity, files.stamp("NEW.ANS").identity);

  FileStamp before = files.stamp("NEWS.TXT");
  writeFile(at("news.txt"), "news and more");
  EXPECT_NE(files.stamp("NEWS.TXT"), before);
}

TEST_F(PosixFileLayer, AReadOnlyFileIsNotWritableEvenForRoot) {
  writeFile(at("news.txt"), "news");
  EXPECT_TRUE(files.isWritable("NEWS.TXT"));
  ::chmod(at("news.txt").c_str(), 0444);
  EXPECT_FALSE(files.isWritable("NEWS.TXT"));
  EXPECT_FALSE(files.isWritable("MISSING.TXT"));
  EXPECT_NO_THROW(files.remove("MISSING.TXT"));
}

// The lock lives as long as its holder and dies with the process.
TEST_F(PosixFileLayer, OneLockOfADirectoryAtATime) {
  auto first = files.lockDirectory(dir.path());
  ASSERT_NE(first, nullptr);
  // Another process, as another run would be.
  pid_t child = ::fork();
  if (child == 0) {
    DosNames otherNames(dir.path());
    PosixFileSystem other(otherNames);
    ::_exit(other.lockDirectory(dir.path()) == nullptr ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second lock was given";
  first.reset();
  EXPECT_NE(files.lockDirectory(dir.path()), nullptr);
  // A directory that is not there needs no lock.
  EXPECT_NE(files.lockDirectory("NOWHERE"), nullptr);
}

TEST_F(PosixFileLayer, OnlyStaleTemporaryFilesOfThisProgramAreRemoved) {
  const std::string stale = at(".gazetron-AbC123");
  for (const char* name : {".gazetron-AbC123", ".gazetron-fresh1", ".gazetron-held12",
                           ".gazetron-toolong1", "gazetron-AbC123", "NEWS.TXT"}) {
    writeFile(at(name), "x");
  }
  ASSERT_EQ(::symlink("NEWS.TXT", at(".gazetron-link12").c_str()), 0);
  for (const char* name : {".gazetron-AbC123", ".gazetron-held12"}) {
    struct utimbuf old {
      1000000000, 1000000000
    };
    ::utime(at(name).c_str(), &old);
  }
  int held = ::open(at(".gazetron-held12").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);  // a live run writing it
  // Another process looks, as a later run would.
  pid_t child = ::fork();
  if (child == 0) {
    DosNames otherNames(dir.path());
    PosixFileSystem other(otherNames);
    other.removeStaleTemporaries(dir.path());
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(held);
  EXPECT_EQ(filesIn(dir.path()),
            (std::vector<std::string>{".gazetron-fresh1", ".gazetron-held12", ".gazetron-link12",
                                      ".gazetron-toolong1", "NEWS.TXT", "gazetron-AbC123"}));
}

}  // namespace
}  // namespace gazetron::testing
