// The news file cut short or rewritten by someone else while a run reads
// it: every line asked for is still answered, from the bytes the file holds
// now, and nothing reads past them.
#include <gtest/gtest.h>
#include <unistd.h>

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

}  // namespace
}  // namespace gazetron::testing
