// What the run replaces it replaces in sets: the five bulletins, and the
// copies in PATH with their ALTNEWS copies. A failure at any step of a set's
// commit leaves every old file of the set as it was and no temporary file,
// never old files beside new ones; a news file that changes while the walk
// reads it is read again from the start, once. Each case runs in memory and
// on the host's own disk, where the old files are put back by the host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_board.h"

namespace gazetron::testing {
namespace {

const std::vector<std::string> kBulletins = {"NEWS.ANS", "NEWS.ASC", "NEWS.HTM", "NEWS.UTF",
                                             "NEWS.XML"};
const BoardDisk kDisks[] = {BoardDisk::Memory, BoardDisk::Host};
const char* diskName(BoardDisk disk) { return disk == BoardDisk::Memory ? "in memory" : "on disk"; }

const std::vector<std::string> kCopies = {
    "NEWS.ASC",    "NEWS.ANS",    "NEWS.HTM",    "NEWS.UTF",    "NEWS.XML",
    "ALTNEWS.ASC", "ALTNEWS.ANS", "ALTNEWS.HTM", "ALTNEWS.UTF", "ALTNEWS.XML"};

// `report` with each of the board's file names in it ("NEWS.ANS",
// "TXT\\ALTNEWS.ASC") as the error stream spells it.
std::string spelledFor(const TestBoard& board, const std::string& report) {
  std::vector<std::string> names = kBulletins;
  for (const std::string& copy : kCopies) names.push_back("TXT\\" + copy);
  std::string spelled;
  for (size_t at = 0; at < report.size();) {
    size_t longest = 0;
    const bool starts = at == 0 || report[at - 1] == ' ' || report[at - 1] == '(';
    for (const std::string& name : names) {
      if (starts && name.size() > longest && report.compare(at, name.size(), name) == 0) {
        longest = name.size();
      }
    }
    if (longest == 0) {
      spelled += report[at++];
      continue;
    }
    std::string name = report.substr(at, longest);
    if (name.rfind("TXT\\", 0) == 0) name[3] = '/';
    spelled += board.hostNameOf(name);
    at += longest;
  }
  return spelled;
}

bool holdsTemporary(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (name.rfind(".gazetron-", 0) == 0) return true;
  }
  return false;
}

// A board with every bulletin form and every copy, and last night's files
// of each already in place.
class SetBoard : public TestBoard {
 public:
  explicit SetBoard(BoardDisk disk) : TestBoard(disk) {
    writeConfig(withReadableColours({"INFILENAME NEWS.TXT", "FILENAME NEWS", "DIVIDER ---",
                                     "HTMLBULLETIN Y", "UTF8BULLETIN Y", "FEEDBULLETIN Y",
                                     "SAUCERECORD Y", "PATH TXT", "ALTNEWS Y"}));
    writeNews({"01-03-96", "Tonight's headline", "Tonight's body", "---"});
    makeHomeDirectory("TXT");
    for (const std::string& name : kBulletins) writeHomeFile(name, "last night's " + name);
    for (const std::string& name : kCopies) writeHomeFile("TXT/" + name, "last night's " + name);
  }

  // Each file as last night left it, or as tonight's run made it.
  void expectBulletins(bool tonights) {
    for (const std::string& name : kBulletins) {
      bool isOld = readHomeFile(name) == "last night's " + name;
      EXPECT_EQ(isOld, !tonights) << name;
    }
    EXPECT_FALSE(holdsTemporary(homeFiles())) << "a temporary file stayed";
  }
  void expectCopies(bool tonights) {
    for (const std::string& name : kCopies) {
      bool isOld = readHomeFile("TXT/" + name) == "last night's " + name;
      EXPECT_EQ(isOld, !tonights) << name;
    }
    EXPECT_FALSE(holdsTemporary(homeFiles("TXT"))) << "a temporary file stayed in PATH";
  }
  std::string errors() const {
    std::string all;
    for (const std::string& line : process.errors) all += line + "\n";
    return all;
  }
};

// Each file's write, its flush to disk and its rename, failing in turn.
TEST(ReplacementSets, AFailureAtAnyStepOfTheBulletinsLeavesEveryOldOne) {
  for (BoardDisk disk : kDisks) {
    for (const char* step : {"write", "prepare", "rename"}) {
      for (const std::string& failing : kBulletins) {
        SCOPED_TRACE(std::string(step) + " of " + failing + " " + diskName(disk));
        SetBoard board(disk);
        board.failFiles = [&](std::string_view operation, const std::string& name) {
          return operation == step && name == failing;
        };
        EXPECT_EQ(board.run(), 1) << board.errors();
        board.expectBulletins(false);
        board.expectCopies(false);
        EXPECT_NE(board.errors().find("gazetron: Disk full: " + board.hostNameOf(failing)),
                  std::string::npos)
            << board.errors();
        if (std::string(step) == "rename" && failing != kBulletins.front()) {
          auto named = [&](const char* file) { return board.hostNameOf(file); };
          EXPECT_NE(
              board.errors().find("so none of " + named("NEWS.ANS") + ", " + named("NEWS.ASC") +
                                  ", " + named("NEWS.HTM") + ", " + named("NEWS.UTF") + ", " +
                                  named("NEWS.XML") + " was replaced: each is as it was"),
              std::string::npos)
              << board.errors();
        }
      }
    }
  }
}

TEST(ReplacementSets, AFailureAtAnyStepOfTheCopiesLeavesEveryOldOne) {
  for (BoardDisk disk : kDisks) {
    for (const char* step : {"write", "prepare", "rename"}) {
      for (const std::string& failing : kCopies) {
        SCOPED_TRACE(std::string(step) + " of " + failing + " " + diskName(disk));
        SetBoard board(disk);
        board.failFiles = [&](std::string_view operation, const std::string& name) {
          return operation == step && name == "TXT\\" + failing;
        };
        EXPECT_EQ(board.run(), 5) << board.errors();
        board.expectBulletins(true);
        board.expectCopies(false);
        EXPECT_NE(board.errors().find("gazetron: 10 of 10 copies were not made: "),
                  std::string::npos)
            << board.errors();
      }
    }
  }
}

// Only an old file the host will not put back leaves a set half new; the
// run then stops with status 1 and says which files are which.
TEST(ReplacementSets, AnOldFileThatCannotBePutBackIsNamed) {
  const struct {
    const char* what;
    std::string failingRename;
    std::string refusedUndo;
    int status;
    const char* report;
  } cases[] = {
      {"bulletins", "NEWS.HTM", "NEWS.ASC", 1,
       "gazetron: Disk full: NEWS.HTM (failure requested by the test; of the files that belong "
       "together, new: NEWS.ASC; as they were: NEWS.ANS, NEWS.HTM, NEWS.UTF, NEWS.XML)"},
      {"copies", "TXT\\ALTNEWS.ASC", "TXT\\NEWS.ANS", 1,
       "gazetron: Disk full: TXT\\ALTNEWS.ASC (failure requested by the test; of the files that "
       "belong together, new: TXT\\NEWS.ANS; as they were: TXT\\NEWS.ASC, TXT\\NEWS.HTM, "
       "TXT\\NEWS.UTF, TXT\\NEWS.XML, TXT\\ALTNEWS.ASC, TXT\\ALTNEWS.ANS, TXT\\ALTNEWS.HTM, "
       "TXT\\ALTNEWS.UTF, TXT\\ALTNEWS.XML)"},
  };
  for (BoardDisk disk : kDisks) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " " + diskName(disk));
      SetBoard board(disk);
      board.failFiles = [&](std::string_view operation, const std::string& name) {
        return (operation == "rename" && name == c.failingRename) ||
               (operation == "undo" && name == c.refusedUndo);
      };
      EXPECT_EQ(board.run(), c.status);
      ASSERT_FALSE(board.process.errors.empty());
      EXPECT_EQ(board.process.errors.back(), spelledFor(board, c.report));
      EXPECT_FALSE(holdsTemporary(board.homeFiles()));
      EXPECT_FALSE(holdsTemporary(board.homeFiles("TXT")));
      const std::string refused = c.refusedUndo.substr(c.refusedUndo.find('\\') + 1);
      const std::string where = c.refusedUndo.find('\\') == std::string::npos ? "" : "TXT/";
      EXPECT_NE(board.readHomeFile(where + refused), "last night's " + refused);
    }
  }
}

// The operator saves the news file (or a program cuts it short) while the
// walk reads it: the run reads it again from the start and writes the
// bulletins from what it holds then, with a warning. A file that changes
// again, or is emptied, stops the run with last night's bulletins in place.
TEST(NewsReadAgain, ANewsFileThatChangesWhileItIsReadIsReadAgainOnce) {
  const std::string news =
      "01-03-96\r\nFirst headline\r\nFirst body\r\n---\r\n"
      "02-03-96\r\nSecond headline\r\nSecond body\r\n---\r\n";
  const std::string saved = news + "03-03-96\r\nThird headline\r\nThird body\r\n---\r\n";
  const std::string cut = news.substr(0, news.find("02-03-96"));
  const struct {
    const char* what;
    std::vector<std::string> versions;  // written as each walk begins
    int status;
    const char* says;
  } cases[] = {
      {"saved with another entry", {saved}, 0, "it was read again from the start"},
      {"cut short", {cut}, 0, "it was read again from the start"},
      {"changed again", {saved, news}, 1, "and again when it was read anew"},
      {"emptied", {""}, 1, "it was emptied while this run read it"},
  };
  for (BoardDisk disk : kDisks) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " " + diskName(disk));
      SetBoard board(disk);
      board.writeHomeFile("NEWS.TXT", news);
      size_t walks = 0;
      board.failFiles = [&](std::string_view operation, const std::string& name) {
        if (operation == "openReplacement" && name == "NEWS.ANS" && walks < c.versions.size()) {
          board.writeHomeFile("NEWS.TXT", c.versions[walks++]);
        }
        return false;
      };
      EXPECT_EQ(board.run(), c.status) << board.errors();
      EXPECT_NE(board.errors().find(c.says), std::string::npos) << board.errors();
      EXPECT_EQ(board.readHomeFile("NEWS.TXT"), c.versions.back()) << "the news file is kept";
      if (c.status != 0) {
        board.expectBulletins(false);
        board.expectCopies(false);
        continue;
      }
      // The same bulletin as a quiet run over the news file as it now is.
      SetBoard quiet(BoardDisk::Memory);
      quiet.writeHomeFile("NEWS.TXT", c.versions.back());
      ASSERT_EQ(quiet.run(), 0);
      for (const std::string& name : kBulletins) {
        EXPECT_EQ(board.readHomeFile(name), quiet.readHomeFile(name)) << name;
      }
      board.expectCopies(true);
    }
  }
}

}  // namespace
}  // namespace gazetron::testing
