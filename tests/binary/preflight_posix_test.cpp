// The real program run by a user the board's files do not allow what the
// run needs, after a night run by the board's own user. `--check` the
// evening before ends with the status the run then ends with, and says the
// same line; a run that cannot finish changes nothing at all (last night's
// bulletins, copies and news file stay byte for byte); a PATH the user may
// not write still gets the bulletins, ends with status 5 and names the
// directory and the user.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "binary/fault_board.h"

namespace gazetron::testing {
namespace {

namespace fs = std::filesystem;

// Every file under a directory with its bytes, by path.
std::map<std::string, std::string> snapshot(const std::string& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    if (entry.is_regular_file()) files[entry.path().string()] = readFile(entry.path().string());
  }
  return files;
}

TEST(Preflight, CheckAndRunAgreeAndARunThatCannotFinishChangesNothing) {
  std::optional<std::string> prefix = unprivilegedPrefix();
  if (!prefix) {
    GTEST_SKIP() << "running as root, and neither setpriv nor runuser can start the "
                    "program as an unprivileged user";
  }
  const bool root = ::geteuid() == 0;
  struct Case {
    const char* what;
    bool needsRoot;  // to give the news file an owner or group
    std::map<std::string, std::string> settings;
    // Shell run as the board's user before the other one's runs, with
    // $BOARD the home and $WORK the directory the bulletins go to.
    std::string setup;
    int status;
    std::string reason;  // in the stopping line, after the file's host name
    std::string file;    // the file the line names, under the scratch directory
  } cases[] = {
      // Run as root, the board is root's and the user is nobody; run as
      // anyone else, the board is closed to them.
      {"the board of another user",
       false,
       {{"DELENTRY", "1"}},
       "[ \"$(id -u)\" = 0 ] || chmod 555 \"$BOARD\" \"$WORK\"",
       1,
       "may not make files in this directory; the news file is written anew without its "
       "expired entries, so nothing was changed",
       "board/NEWS.TXT"},
      {"a user who may not write the bulletins' directory",
       false,
       {},
       "chmod 777 \"$BOARD\" && chmod 555 \"$WORK\"",
       1,
       "may not make files in this directory; the ANSI bulletin cannot be written there",
       "work/NEWS.ANS"},
      // The copies cannot be made; the bulletins still are.
      {"a PATH the user may not write",
       false,
       {},
       "chmod 777 \"$BOARD\" \"$WORK\" \"$WORK\"/bbs && chmod 555 \"$WORK\"/bbs/txt",
       5,
       "may not make files in this directory)",
       "work/bbs/txt"},
      // The rewrite of expired entries would have to give the new news file
      // a group the user is not in, or another user's ownership.
      {"a news file whose group the user is not in",
       true,
       {{"DELENTRY", "1"}},
       "chmod 777 \"$BOARD\" \"$WORK\" && chown 65534:0 \"$BOARD\"/NEWS.TXT",
       1,
       "its group is group root (gid 0), which user nobody (uid 65534) is not in",
       "board/NEWS.TXT"},
      {"a news file of another user",
       true,
       {{"DELENTRY", "1"}},
       "chmod 777 \"$BOARD\" \"$WORK\" && chmod 666 \"$BOARD\"/NEWS.TXT",
       1,
       "it belongs to user root (uid 0), and a run as user nobody (uid 65534) cannot give its "
       "new contents that owner",
       "board/NEWS.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && !root) continue;
    FaultBoard board;
    board.writeConfig();
    auto night = board.run();
    ASSERT_EQ(night.status, 0) << night.log << night.errors;
    // Tonight: one entry more, and the case's settings.
    board.writeConfig(c.settings);
    board.writeNews(newsFile(21));
    ASSERT_EQ(shell("BOARD=" + shellQuoted(board.home) + " WORK=" + shellQuoted(board.work) + "; " +
                    c.setup),
              0);
    const auto home = snapshot(board.home);
    const auto work = snapshot(board.work);

    board.arguments = "--check";
    auto check = board.run(*prefix);
    board.arguments = "";
    auto run = board.run(*prefix);
    shell("chmod -R u+w,go+rX " + shellQuoted(board.path("")));

    EXPECT_EQ(check.status, c.status) << check.log;
    EXPECT_EQ(run.status, c.status) << run.log << run.errors;
    const std::string named = board.path(c.file);
    EXPECT_TRUE(contains(run.errors, named)) << run.errors;
    EXPECT_TRUE(contains(check.log, named)) << check.log;
    if (root) {
      EXPECT_TRUE(contains(run.errors, c.reason)) << run.errors;
      EXPECT_TRUE(contains(check.log, c.reason)) << check.log;
    }
    EXPECT_EQ(snapshot(board.home), home) << "the news file stays as it was";
    if (c.status == 1) {
      EXPECT_TRUE(contains(run.errors, "nothing was changed")) << run.errors;
      EXPECT_TRUE(contains(check.log, "stops: ")) << check.log;
      EXPECT_EQ(snapshot(board.work), work) << "last night's bulletins and copies stay";
    } else {
      EXPECT_TRUE(contains(run.log, "Finished\n")) << run.log;
      EXPECT_TRUE(
          contains(check.log, "\nwrites: " + board.work + "/NEWS.ANS (the ANSI bulletin)\n"))
          << check.log;
      EXPECT_TRUE(contains(run.errors, "10 of 10 copies were not made")) << run.errors;
      EXPECT_NE(readFile(board.work + "/NEWS.ANS"), work.at(board.work + "/NEWS.ANS"))
          << "tonight's bulletin was written";
      for (const auto& [path, bytes] : work) {
        if (path.find("/bbs/txt/") != std::string::npos) {
          EXPECT_EQ(readFile(path), bytes) << path << " was last night's copy";
        }
      }
    }
  }
}

}  // namespace
}  // namespace gazetron::testing
