// The copies made on POSIX, which stand in for DOS "copy": into a directory
// or to a name, onto files whose names keep their case, and never onto the
// source itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "finish/copying.h"
#include "platform/commands_posix.h"
#include "platform/dos_names_posix.h"
#include "support/test_board.h"

namespace gazetron::testing {
namespace {

// A scratch directory that holds NEWS.ASC and the directory bbs/txt.
class PosixCopyTest : public ::testing::Test {
 protected:
  PosixCopyTest() {
    writeFile(at("NEWS.ASC"), "plain bulletin\r\n");
    std::filesystem::create_directories(at("bbs/txt"));
  }
  std::string at(const std::string& relative) const { return dir.path() + "/" + relative; }
  void copy(const std::string& source, const std::string& target) {
    runner.copy(copyCommand(source, target));
  }
  std::set<std::string> tree() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
      names.insert(std::filesystem::relative(entry.path(), dir.path()).string());
    }
    return names;
  }

  TempDir dir;
  DosNames names{dir.path()};
  PosixCommandRunner runner{names, ""};
};

TEST_F(PosixCopyTest, IntoADirectoryUnderTheSourceName) {
  copy("NEWS.ASC", "BBS\\TXT");
  EXPECT_EQ(readFile(at("bbs/txt/NEWS.ASC")), "plain bulletin\r\n");
}

TEST_F(PosixCopyTest, IntoADirectoryKeepsTheSourceFilesHostName) {
  writeFile(at("news.ans"), "ansi");
  copy("NEWS.ANS", "BBS\\TXT");
  EXPECT_EQ(readFile(at("bbs/txt/news.ans")), "ansi");
  EXPECT_FALSE(fileExists(at("bbs/txt/NEWS.ANS")));
}

TEST_F(PosixCopyTest, ToTheTargetNameWhenItIsNoDirectoryButItsParentIs) {
  copy("NEWS.ASC", "BBS\\COPY.TXT");
  EXPECT_EQ(readFile(at("bbs/COPY.TXT")), "plain bulletin\r\n");
}

TEST_F(PosixCopyTest, AnExistingTargetIsReplacedAndKeepsItsCase) {
  writeFile(at("bbs/txt/NEWS.ASC"), "an older and much longer bulletin\r\n");
  writeFile(at("bbs/News.Asc"), "another older bulletin\r\n");
  copy("NEWS.ASC", "BBS\\TXT");
  copy("NEWS.ASC", "BBS");
  EXPECT_EQ(readFile(at("bbs/txt/NEWS.ASC")), "plain bulletin\r\n");
  EXPECT_EQ(readFile(at("bbs/News.Asc")), "plain bulletin\r\n");
  EXPECT_FALSE(fileExists(at("bbs/NEWS.ASC")));
}

TEST_F(PosixCopyTest, AFailedCopyPassesSilentlyAndMakesNothing) {
  const std::set<std::string> before = tree();
  struct Case {
    const char* source;
    const char* target;
  } cases[] = {
      {"NEWS.ASC", "NOWHERE\\TXT"},  // the parent directory is missing
      {"NEWS.ASC", "NOWHERE\\TXT\\"},
      {"GONE.ASC", "BBS\\TXT"},  // no source
      {"BBS", "BBS\\TXT"},       // the source is a directory
      {"NEWS.ASC", ""},          // no target at all
      {"", "BBS\\TXT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " -> " + c.target);
    EXPECT_NO_THROW(copy(c.source, c.target));
    EXPECT_EQ(tree(), before);
  }
}

TEST_F(PosixCopyTest, AFileIsNeverCopiedOntoItself) {
  for (const char* target : {".", "BBS\\..", "NEWS.ASC", "news.asc"}) {
    SCOPED_TRACE(target);
    copy("NEWS.ASC", target);
    EXPECT_EQ(readFile(at("NEWS.ASC")), "plain bulletin\r\n");
  }
  ASSERT_EQ(::link(at("NEWS.ASC").c_str(), at("bbs/txt/NEWS.ASC").c_str()), 0);
  copy("NEWS.ASC", "BBS\\TXT");
  EXPECT_EQ(readFile(at("NEWS.ASC")), "plain bulletin\r\n");
}

}  // namespace
}  // namespace gazetron::testing
