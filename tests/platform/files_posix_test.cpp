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

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos_names_posix.h"
#include "platform/platform_error.h"
#include "support/test_board.h"

namespace gazetron::testing {
namespace {

constexpr long kDay = 24 * 60 * 60;

class PosixFileLayer : public ::testing::Test {
 protected:
  std::string at(const std::string& relative) const { return dir.path() + "/" + relative; }
  mode_t modeOf(const std::string& relative) const {
    struct stat st {};
    ::lstat(at(relative).c_str(), &st);
    return st.st_mode;
  }
  // Sets the file's times (a link's own, not its target's) to `seconds` ago.
  void age(const std::string& relative, long seconds) const {
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, at(relative).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  }
  // Clears the directory from another process, as a later run would.
  void sweepFromAnotherRun() const {
    pid_t child = ::fork();
    if (child == 0) {
      DosNames otherNames(dir.path());
      PosixFileSystem other(otherNames);
      other.removeStaleTemporaries(dir.path());
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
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

// A head written once the end is known goes over its place, whatever went
// to the file in between, and the end stays the end.
TEST_F(PosixFileLayer, BytesWrittenAlreadyCanBeWrittenOver) {
  auto out = files.openReplacement("FEED.XML");
  out->write("head ????? ");
  out->write(std::string(200000, 'x'));
  out->overwrite(5, "ready");
  out->write(" end");
  out->commit();
  EXPECT_EQ(readFile(at("FEED.XML")), "head ready " + std::string(200000, 'x') + " end");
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
  copyFile(files, "NEWS.ASC", "ALTNEWS.ASC");
  EXPECT_EQ(readFile(at("victim.conf")), "secret settings");
  EXPECT_FALSE(S_ISLNK(modeOf("ALTNEWS.ASC")));
  EXPECT_EQ(readFile(at("ALTNEWS.ASC")), "bulletin");
}

TEST_F(PosixFileLayer, ACopyReplacesAnExistingFileThatKeepsItsCase) {
  std::filesystem::create_directories(at("bbs/txt"));
  writeFile(at("bbs/txt/news.asc"), "an older and much longer bulletin\r\n");
  writeFile(at("NEWS.ASC"), "plain bulletin\r\n");
  copyFile(files, "NEWS.ASC", "BBS\\TXT\\NEWS.ASC");
  EXPECT_EQ(readFile(at("bbs/txt/news.asc")), "plain bulletin\r\n");
  EXPECT_EQ(filesIn(at("bbs/txt")), std::vector<std::string>{"news.asc"});
  for (const char* source : {"GONE.ASC", "BBS"}) {
    EXPECT_THROW(copyFile(files, source, "BBS\\TXT\\X"), PlatformError) << source;
  }
  EXPECT_THROW(copyFile(files, "NEWS.ASC", "NOWHERE\\X"), PlatformError);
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
  // A link that leads nowhere is no file, but something has its name.
  ASSERT_EQ(::symlink("gone.txt", at("dangling.txt").c_str()), 0);
  EXPECT_FALSE(files.stamp("DANGLING.TXT").exists);
  EXPECT_TRUE(exists(files, "DANGLING.TXT"));
  EXPECT_FALSE(isDirectory(files, "DANGLING.TXT"));

  FileStamp before = files.stamp("NEWS.TXT");
  writeFile(at("news.txt"), "news and more");
  EXPECT_NE(files.stamp("NEWS.TXT"), before);
}

TEST_F(PosixFileLayer, AReadOnlyFileIsNotWritableEvenForRoot) {
  writeFile(at("news.txt"), "news");
  EXPECT_TRUE(isWritable(files, "NEWS.TXT"));
  ::chmod(at("news.txt").c_str(), 0444);
  EXPECT_FALSE(isWritable(files, "NEWS.TXT"));
  EXPECT_FALSE(isWritable(files, "MISSING.TXT"));
  EXPECT_NO_THROW(files.remove("MISSING.TXT"));
}

// Whether another process, as another run would be, is refused the lock
// of `directory`.
bool lockedForAnotherRun(const std::string& directory) {
  pid_t child = ::fork();
  if (child == 0) {
    DosNames otherNames;
    PosixFileSystem other(otherNames);
    ::_exit(other.lockDirectory(directory) == nullptr ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The lock lives as long as its holder and dies with the process. It is
// the directory's own: taken through a link, it holds against the real
// path and every other spelling of it.
TEST_F(PosixFileLayer, OneLockOfADirectoryAtATimeHoweverItIsNamed) {
  std::filesystem::create_directory(at("home"));
  ASSERT_EQ(::symlink("home", at("link").c_str()), 0);
  auto first = files.lockDirectory("LINK");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->notHeldBecause(), "");
  for (const std::string& spelling :
       {at("home"), at("home/"), at("link/../home"), dir.path() + "\\HOME\\.\\", at("link")}) {
    EXPECT_TRUE(lockedForAnotherRun(spelling)) << spelling;
  }
  EXPECT_FALSE(lockedForAnotherRun(dir.path())) << "the directory above is another one";
  first.reset();
  EXPECT_FALSE(lockedForAnotherRun(at("home")));
  // A directory that is not there needs no lock, and no run can work there.
  auto missing = files.lockDirectory("NOWHERE");
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->notHeldBecause(), "");
}

// A killed run's temporary file goes once it is a minute old and no run
// holds it; every other name, however like one it looks, stays even when
// it is old.
TEST_F(PosixFileLayer, OnlyStaleTemporaryFilesOfThisProgramAreRemoved) {
  const struct {
    const char* name;
    long secondsOld;
    bool removed;
  } cases[] = {
      {".gazetron-AbC123", kDay, true},
      {".gazetron-70secs", 70, true},
      // A run that was just killed, or one that has not locked its file yet.
      {".gazetron-fresh1", 0, false},
      {".gazetron-50secs", 50, false},
      // Not this program's: another length, another character, no dot.
      {".gazetron-toolong1", kDay, false},
      {".gazetron-short", kDay, false},
      {".gazetron-", kDay, false},
      {".gazetron-ab_c12", kDay, false},
      {"gazetron-AbC123", kDay, false},
      {"NEWS.TXT", kDay, false},
  };
  std::vector<std::string> left;
  for (const auto& c : cases) {
    writeFile(at(c.name), "x");
    age(c.name, c.secondsOld);
    if (!c.removed) left.push_back(c.name);
  }
  // Under the name, but nothing a run leaves: a directory, a link, a FIFO,
  // a file with a second name, one a live run holds, another user's.
  std::filesystem::create_directory(at(".gazetron-dir123"));
  writeFile(at(".gazetron-dir123/inside"), "x");
  ASSERT_EQ(::symlink("NEWS.TXT", at(".gazetron-link12").c_str()), 0);
  ASSERT_EQ(::mkfifo(at(".gazetron-fifo12").c_str(), 0600), 0);
  writeFile(at(".gazetron-twice1"), "x");
  ASSERT_EQ(::link(at(".gazetron-twice1").c_str(), at("twice.txt").c_str()), 0);
  writeFile(at(".gazetron-held12"), "x");
  int held = ::open(at(".gazetron-held12").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  std::vector<std::string> kept = {".gazetron-dir123", ".gazetron-link12", ".gazetron-fifo12",
                                   ".gazetron-twice1", ".gazetron-held12"};
  if (::geteuid() == 0) {
    writeFile(at(".gazetron-nobody"), "x");
    ASSERT_EQ(::chown(at(".gazetron-nobody").c_str(), 65534, 65534), 0);
    kept.push_back(".gazetron-nobody");
  }
  for (const std::string& name : kept) age(name, kDay);
  left.insert(left.end(), kept.begin(), kept.end());
  left.push_back("twice.txt");
  std::sort(left.begin(), left.end());

  sweepFromAnotherRun();
  ::close(held);
  EXPECT_EQ(filesIn(dir.path()), left);
  EXPECT_EQ(filesIn(at(".gazetron-dir123")), std::vector<std::string>{"inside"});
}

// A news file reached through a link is rewritten beside the file the
// link leads to; what a killed rewrite left there goes too. A name that is
// no link has nothing behind it.
TEST_F(PosixFileLayer, TheDirectoryBehindALinkIsClearedToo) {
  std::filesystem::create_directory(at("real"));
  writeFile(at("real/news.txt"), "news");
  ASSERT_EQ(::symlink("real/news.txt", at("news.txt").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere/news.txt", at("dangling.txt").c_str()), 0);
  for (const char* name : {"real/.gazetron-AbC123", ".gazetron-XyZ789"}) {
    writeFile(at(name), "left by a killed run");
    age(name, kDay);
  }
  files.removeStaleTemporariesBehindLink("REAL\\NEWS.TXT");
  files.removeStaleTemporariesBehindLink("DANGLING.TXT");
  EXPECT_EQ(filesIn(at("real")), (std::vector<std::string>{".gazetron-AbC123", "news.txt"}));
  files.removeStaleTemporariesBehindLink("NEWS.TXT");
  EXPECT_EQ(filesIn(at("real")), std::vector<std::string>{"news.txt"});
  // The link's own directory is the run's to clear, with the others.
  EXPECT_TRUE(fileExists(at(".gazetron-XyZ789")));
}

// A long run's temporary file may go unchanged for more than a minute (a
// copy onto a slow disk, a run stopped for a while); another run sharing
// the directory leaves it, because the run that writes it holds it locked.
TEST_F(PosixFileLayer, ALiveReplacementKeepsItsTemporaryFileHoweverOldItLooks) {
  writeFile(at("NEWS.ANS"), "last night");
  auto out = files.openReplacement("NEWS.ANS");
  out->write("tonight");
  for (const std::string& name : filesIn(dir.path())) {
    if (name.rfind(".gazetron-", 0) == 0) age(name, kDay);
  }
  sweepFromAnotherRun();
  ASSERT_EQ(filesIn(dir.path()).size(), 2u);
  EXPECT_NO_THROW(out->commit());
  EXPECT_EQ(readFile(at("NEWS.ANS")), "tonight");
}

// What the host would refuse a replacement, asked before anything is
// written, is what the replacement itself then meets: the same DOS error,
// and a reason that names what stands in the way. Asking changes nothing.
TEST_F(PosixFileLayer, AReplacementRefusedBeforehandIsOneThatWouldFail) {
  std::filesystem::create_directories(at("closed"));
  writeFile(at("closed/NEWS.ASC"), "last night");
  ::chmod(at("closed").c_str(), 0555);
  std::filesystem::create_directories(at("NEWS.HTM"));
  writeFile(at("mine.txt"), "mine");
  ::chmod(at("mine.txt").c_str(), 0444);
  const bool bound = ::geteuid() != 0;
  const struct {
    const char* name;
    Keep keep;
    const char* refused;  // the DOS text, or null
    std::string reason;
  } cases[] = {
      {"NOWHERE\\NEWS.ASC", Keep::Nothing, kPathNotFound,
       at("NOWHERE") + ": there is no such directory"},
      {"NEWS.HTM", Keep::Nothing, kPermissionDenied,
       at("NEWS.HTM") + ": a directory has this name"},
      {"CLOSED\\NEWS.ASC", Keep::Nothing, bound ? kPermissionDenied : nullptr, at("closed") + ": "},
      // Its own file keeps its owner and group whatever its mode.
      {"MINE.TXT", Keep::OwnerAndMode, nullptr, ""},
      {"NEW.TXT", Keep::OwnerAndMode, nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto refusal = files.replacementRefused(c.name, c.keep);
    ASSERT_EQ(refusal.has_value(), c.refused != nullptr)
        << (refusal ? refusal->hostReason() : "not refused");
    std::string met = "no error";
    try {
      replace(c.name, "tonight", c.keep);
    } catch (const PlatformError& error) {
      met = error.dosText();
    }
    if (!refusal) {
      EXPECT_EQ(met, "no error");
      continue;
    }
    EXPECT_EQ(refusal->dosText(), c.refused);
    EXPECT_EQ(met, c.refused);
    EXPECT_EQ(refusal->name(), c.name);
    EXPECT_EQ(refusal->hostReason().rfind(c.reason, 0), 0u) << refusal->hostReason();
  }
  if (bound) {
    EXPECT_NE(files.replacementRefused("CLOSED\\NEWS.ASC")
                  ->hostReason()
                  .find("may not make files in this directory"),
              std::string::npos);
    EXPECT_EQ(readFile(at("closed/NEWS.ASC")), "last night");
  }
  ::chmod(at("closed").c_str(), 0755);
}

}  // namespace
}  // namespace gazetron::testing
