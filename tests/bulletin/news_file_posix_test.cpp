// The news file cut short or rewritten by someone else while a run reads
// it: every line asked for is still answered, from the bytes the file holds
// now, and nothing reads past them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "bulletin/news_file.h"
#include "platform/dos_names_posix.h"
#include "platform/files_posix.h"
#include "support/test_board.h"

namespace gazetron::testing {
namespace {

class Collect : public OutputFile {
 public:
  void write(std::string_view bytes) override { this->bytes.append(bytes); }
  void close() override {}
  std::string bytes;
};

TEST(NewsFileChangedUnderTheRun, EveryLineIsStillAnsweredFromWhatTheFileHolds) {
  TempDir dir;
  DosNames names(dir.path());
  PosixFileSystem files(names);
  std::string bytes;
  for (int n = 1; n <= 2000; ++n) bytes += "line " + std::to_string(n) + "\r\n";
  const std::string path = dir.path() + "/NEWS.TXT";
  // The same bytes in fewer and in more lines.
  std::string joined = bytes;
  std::string split = bytes;
  for (char& c : joined) c = c == '\n' ? ' ' : c;
  for (char& c : split) c = c == 'e' ? '\n' : c;
  for (const std::string& other : {joined, split}) {
    writeFile(path, bytes);
    NewsFile news;
    ASSERT_TRUE(news.open(files, "NEWS.TXT", {"---", false, false, 64}));
    writeFile(path, other);
    for (auto direction : {NewsFile::Direction::Backward, NewsFile::Direction::Forward}) {
      news.readFrom(direction);
      for (long long n = 1; n <= news.count(); ++n) {
        long long asked = direction == NewsFile::Direction::Backward ? news.count() + 1 - n : n;
        EXPECT_LE(news.line(asked).size(), bytes.size()) << asked;
      }
    }
  }

  for (long long keep : {0LL, 1LL, 100LL, 5000LL}) {
    SCOPED_TRACE(keep);
    writeFile(path, bytes);
    NewsFile news;
    ASSERT_TRUE(news.open(files, "NEWS.TXT", {"---", false, false, 64}));
    ASSERT_EQ(news.count(), 2000);
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(keep)), 0);

    for (auto direction : {NewsFile::Direction::Backward, NewsFile::Direction::Forward}) {
      news.readFrom(direction);
      for (long long n = 1; n <= news.count(); ++n) {
        long long asked = direction == NewsFile::Direction::Backward ? news.count() + 1 - n : n;
        std::string_view line = news.line(asked);
        EXPECT_LE(line.size(), 9u) << asked;
      }
    }
    // The copy is of the lines left; the rewrite itself sees the file
    // changed and keeps it as it is.
    Collect kept;
    news.copyKept(kept, "\r\n");
    std::string left = bytes.substr(0, static_cast<size_t>(keep));
    if (!left.empty() && left.back() != '\n') left += "\r\n";
    EXPECT_EQ(kept.bytes, left);
  }
}

// What this process has read so far, as the host counts it: bytes, and
// read calls; -1 where the host does not say.
struct Reads {
  long long bytes = -1;
  long long calls = -1;
};

Reads readsSoFar() {
  std::ifstream io("/proc/self/io");
  Reads reads;
  std::string key;
  long long value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") reads.bytes = value;
    if (key == "syscr:") reads.calls = value;
  }
  return reads;
}

// A walk over a file cut short reads what is left once, in either
// direction: the lines it lacks are not looked for again one by one, which
// would make the run's time grow with the square of the file.
TEST(NewsFileChangedUnderTheRun, AFileCutShortIsNotReadAgainForEveryLineItLacks) {
  if (readsSoFar().calls < 0) GTEST_SKIP() << "the host does not count this process's reads";
  TempDir dir;
  DosNames names(dir.path());
  PosixFileSystem files(names);
  std::string bytes;
  for (int n = 1; n <= 2000; ++n) bytes += "line " + std::to_string(n) + "\r\n";
  const std::string path = dir.path() + "/NEWS.TXT";
  constexpr size_t kBlock = 64;
  const long long mostBytes = 2 * static_cast<long long>(bytes.size());
  const long long mostCalls = 2 * static_cast<long long>(bytes.size() / kBlock) + 16;
  for (size_t keep : {size_t{0}, bytes.size() / 2}) {
    for (auto direction : {NewsFile::Direction::Backward, NewsFile::Direction::Forward}) {
      const bool backward = direction == NewsFile::Direction::Backward;
      SCOPED_TRACE(std::to_string(keep) + " bytes kept, read " +
                   (backward ? "backward" : "forward"));
      writeFile(path, bytes);
      NewsFile news;
      ASSERT_TRUE(news.open(files, "NEWS.TXT", {"---", false, false, kBlock}));
      ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(keep)), 0);
      const Reads before = readsSoFar();
      news.readFrom(direction);
      for (long long n = 1; n <= news.count(); ++n) {
        long long asked = backward ? news.count() + 1 - n : n;
        news.line(asked);
        if (backward) news.forgetAfter(asked);
        if (!backward) news.forgetBefore(asked);
      }
      const Reads after = readsSoFar();
      EXPECT_LE(after.bytes - before.bytes, mostBytes);
      EXPECT_LE(after.calls - before.calls, mostCalls);
    }
  }
}

}  // namespace
}  // namespace gazetron::testing
