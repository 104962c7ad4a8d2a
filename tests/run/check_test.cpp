// The operator's help: `--check` before the night's run, `--help`, the
// warnings a run gives, and the summary line an unattended run's log ends
// with.
#include "run/check.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "run/run.h"
#include "support/test_board.h"

namespace gazetron::testing {
namespace {

// A board in memory whose files can be compared before and after.
std::map<std::string, std::string> contentsOf(TestBoard& board) {
  std::map<std::string, std::string> all;
  MemoryFileSystem& files = *board.memoryFiles();
  for (const std::string& host : files.files()) all[host] = files.read("\\" + host);
  return all;
}

std::vector<std::string> baseConfig(std::vector<std::string> extra = {}) {
  std::vector<std::string> lines = {
      "INFILENAME NEWS.TXT", "FILENAME NEWS", "DIVIDER ---", "DATEFORMAT 2",
      "YOURFORMAT 1",        "PATH TXT",      "ALTNEWS Y"};
  lines.insert(lines.end(), extra.begin(), extra.end());
  return withReadableColours(lines);
}

const std::vector<std::string> kNews = {"01-03-96", "Kept headline", "A body line", "---",
                                        "02-03-96", "Second",        "---"};

struct Board {
  std::vector<std::string> config;
  std::vector<std::string> news;
  bool makePath = true;
  bool withNews = true;
  // Last: how the host stands (a file read-only, a directory closed).
  std::function<void(TestBoard&)> prepare = {};
};

void setUp(TestBoard& board, const Board& b) {
  board.writeConfig(b.config);
  if (b.withNews) board.writeNews(b.news);
  if (b.makePath) board.makeHomeDirectory("TXT");
  if (b.prepare) b.prepare(board);
}

// A directory of the board this run's user may not write.
std::function<void(TestBoard&)> closed(const std::string& directory) {
  return [directory](TestBoard& board) {
    const std::string name = directory.empty() ? board.home() : board.home() + "/" + directory;
    board.memoryFiles()->makeDirectory(name);
    board.memoryFiles()->closeDirectory(name);
  };
}

// The check ends with the status the run ends with, whatever the board, and
// changes nothing on the way; it says the line the run's end writes on the
// error stream. A run that cannot finish changes nothing either.
TEST(Check, EndsWithTheStatusTheRunWouldEndWithAndChangesNothing) {
  std::vector<std::string> badDate = kNews;
  badDate[4] = "32-13-96";
  std::vector<std::string> badCode = kNews;
  badCode[2] = "A {bad} body line";
  const struct {
    const char* what;
    Board board;
    int status;
  } cases[] = {
      {"a good board", {baseConfig(), kNews}, 0},
      {"expiry, with a rewrite", {baseConfig({"DELENTRY 10"}), kNews}, 0},
      {"a bad date", {baseConfig(), badDate}, 2},
      {"a bad colour code", {baseConfig(), badCode}, 2},
      {"no configuration", {{}, kNews}, 3},
      {"no news file", {baseConfig(), {}, true, false}, 4},
      {"PATH missing", {baseConfig(), kNews, false}, 5},
      {"PATH closed", {baseConfig(), kNews, true, true, closed("TXT")}, 5},
      {"the plain bulletin over the news file",
       {baseConfig({"INFILENAME NEWS.ASC"}), kNews, true, true,
        [](TestBoard& board) { board.writeHomeFile("NEWS.ASC", "news\r\n"); }},
       1},
      {"the bulletins' directory closed",
       {baseConfig({"FILENAME OUT\\NEWS"}), kNews, true, true, closed("OUT")},
       1},
      {"the home closed, where a fatal error's log goes",
       {baseConfig({"FILENAME OUT\\NEWS"}), kNews, true, true,
        [](TestBoard& board) {
          board.makeHomeDirectory("OUT");
          closed("")(board);
        }},
       1},
      {"a read-only news file to rewrite",
       {baseConfig({"DELENTRY 10"}), kNews, true, true,
        [](TestBoard& board) { board.memoryFiles()->setReadOnly(board.home() + "/NEWS.TXT"); }},
       1},
      {"an editor to run first", {baseConfig({"EDITOR VI"}), kNews}, 0},
      {"an archive", {baseConfig({"DELENTRY 10", "ARCHIVE OLD.TXT"}), kNews}, 0},
      {"a read-only archive",
       {baseConfig({"DELENTRY 10", "ARCHIVE OLD.TXT"}), kNews, true, true,
        [](TestBoard& board) {
          board.writeHomeFile("OLD.TXT", "01-01-90\r\nOld\r\n---\r\n");
          board.memoryFiles()->setReadOnly(board.home() + "/OLD.TXT");
        }},
       1},
      {"a directory as the archive",
       {baseConfig({"DELENTRY 10", "ARCHIVE OLD.TXT"}), kNews, true, true,
        [](TestBoard& board) { board.makeHomeDirectory("OLD.TXT"); }},
       1},
      {"the archive over the news file",
       {baseConfig({"DELENTRY 10", "ARCHIVE news.txt"}), kNews},
       1},
      {"the plain bulletin over the archive",
       {baseConfig({"DELENTRY 10", "ARCHIVE NEWS.ASC"}), kNews},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestBoard checked;
    setUp(checked, c.board);
    // What a killed run left, which a run would clear.
    checked.memoryFiles()->leaveTemporary(checked.home(), "left by a killed run");
    const auto before = contentsOf(checked);
    checked.process.commandLineText = "--check";
    EXPECT_EQ(checked.run(), c.status) << checked.screen().transcript();
    EXPECT_EQ(contentsOf(checked), before);
    EXPECT_TRUE(checked.commands().editorRuns.empty()) << "the check started the editor";
    EXPECT_TRUE(checked.process.errors.empty()) << "the check reports on stdout only";
    const std::string& report = checked.screen().transcript();
    EXPECT_NE(report.find("The run would end with exit status " + std::to_string(c.status)),
              std::string::npos)
        << report;

    TestBoard run;
    setUp(run, c.board);
    const auto unchanged = contentsOf(run);
    EXPECT_EQ(run.run(), c.status) << "the run itself";
    if (c.status == 1) {
      EXPECT_EQ(contentsOf(run), unchanged) << "the run changed a file";
    }
    if (c.status != 0) {
      ASSERT_FALSE(run.process.errors.empty());
      const std::string stops = "stops: " + run.process.errors.back().substr(10) + "\n";
      EXPECT_NE(report.find(stops), std::string::npos) << stops << "in:\n" << report;
    }
  }
}

TEST(Check, ReportsWarningsExpiringEntriesWideLinesClashesAndTheFault) {
  TestBoard board;
  board.writeConfig(baseConfig({"textcolor 7", "DELFILE NO", "DELENTRY 100", "PATH ."}));
  std::string wide(90, 'w');
  board.writeNews({"01-01-96", "Old {01140}headline", "old body", "---", "01-03-96",
                   "Kept headline", wide, "---", "14-03-96", "Bad {x} code", "---"});
  board.process.commandLineText = "  --check";
  EXPECT_EQ(board.run(), 2);
  const std::string& report = board.screen().transcript();
  for (const char* expected : {
           "GAZETRON --check: board/GAZETRON.CFG and board/NEWS.TXT, read as a run would; "
           "nothing was written, deleted or run\n",
           "warning: line 8 of board/GAZETRON.CFG: TEXTCOLOR: did you mean TEXTCOLOUR?\n",
           "warning: line 9 of board/GAZETRON.CFG: DELFILE NO reads as N, which is off; write "
           "DELFILE N\n",
           "stops: line 10 of board/NEWS.TXT: a malformed colour code in \"Bad {x} code\"",
           "The run would end with exit status 2 (a colour code or date fault).\n",
       }) {
    EXPECT_NE(report.find(expected), std::string::npos) << expected << "\nin:\n" << report;
  }

  // Oldest first the walk meets the old entry and the wide line first.
  TestBoard oldest;
  oldest.writeConfig(baseConfig({"NEWESTONTOP N", "DELENTRY 100", "PATH ."}));
  oldest.writeNews(
      {"01-01-96", "Old headline", "old body", "---", "01-03-96", "Kept headline", wide, "---"});
  oldest.writeHomeFile("NEWS.ASC", "x");
  oldest.process.commandLineText = "--check";
  EXPECT_EQ(oldest.run(), 0);
  const std::string& second = oldest.screen().transcript();
  for (const std::string& expected : {
           std::string("expires: line 1 of board/NEWS.TXT: \"01-01-96\", \"Old headline\" "
                       "(leaves the bulletin and the news file)\n"),
           std::string("too wide: line 7 of board/NEWS.TXT: the line is 90 characters wide once "
                       "its codes are removed; the screen has 80\n"),
       }) {
    EXPECT_NE(second.find(expected), std::string::npos) << expected << "\nin:\n" << second;
  }
}

// Whether an expired entry leaves the news file too is what the run then
// does: it does when the rewrite runs, even if copies fail afterwards; it
// does not with DELFILE N, nor when a fault stops the run before the
// rewrite.
TEST(Check, SaysWhetherAnExpiredEntryLeavesTheNewsFileAsTheRunWouldDo) {
  // With DELENTRY 13 the entry of 1 March has expired, that of 2 March not.
  const std::vector<std::string> badLater = {"01-03-96", "Old headline", "---",
                                             "02-03-96", "Bad {x} code", "---"};
  const struct {
    const char* what;
    Board board;
    int status;
    bool leavesNews;
  } cases[] = {
      {"the rewrite runs", {baseConfig({"NEWESTONTOP N", "DELENTRY 13"}), kNews}, 0, true},
      {"DELFILE N", {baseConfig({"NEWESTONTOP N", "DELENTRY 13", "DELFILE N"}), kNews}, 0, false},
      {"copies not made", {baseConfig({"NEWESTONTOP N", "DELENTRY 13"}), kNews, false}, 5, true},
      {"a fault later in the walk",
       {baseConfig({"NEWESTONTOP N", "DELENTRY 13"}), badLater},
       2,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestBoard checked;
    setUp(checked, c.board);
    checked.process.commandLineText = "--check";
    EXPECT_EQ(checked.run(), c.status);
    const std::string line = "expires: line 1 of board/NEWS.TXT: \"01-03-96\", ";
    const std::string& report = checked.screen().transcript();
    size_t at = report.find(line);
    ASSERT_NE(at, std::string::npos) << report;
    std::string says = report.substr(at, report.find('\n', at) - at);
    EXPECT_NE(says.find(c.leavesNews ? "(leaves the bulletin and the news file)"
                                     : "(leaves the bulletin; the news file keeps it)"),
              std::string::npos)
        << says;

    TestBoard run;
    setUp(run, c.board);
    const std::string news = run.readHomeFile("NEWS.TXT");
    EXPECT_EQ(run.run(), c.status) << "the run itself";
    EXPECT_EQ(run.readHomeFile("NEWS.TXT") != news, c.leavesNews) << "the run itself";
  }
}

// The screen has 80 columns: a line of 80 fits, one of 81 does not, with
// colour codes counted out.
// Where DELENTRY's limit falls tonight, as a day, the entries that go, and
// every file the run would write (or remove), in the order it would.
TEST(Check, SaysWhereTheExpiryLimitFallsAndEveryFileTheRunWouldWrite) {
  TestBoard board;
  board.clock.date = {2026, 12, 25};
  board.writeConfig(baseConfig({"DELENTRY 30"}));
  board.writeNews({"26-11-26", "A month ago", "---", "01-12-26", "This month", "---"});
  board.makeHomeDirectory("TXT");
  board.process.commandLineText = "--check";
  EXPECT_EQ(board.run(), 0);
  const std::string& report = board.screen().transcript();
  EXPECT_NE(report.find("\nexpiry: today is 25-Dec-2026; DELENTRY 30: entries dated before "
                        "01-Dec-2026 expire (DELENTRY is taken from 20261225, today's date as a "
                        "number, not counted in days; 30 days before today is 25-Nov-2026)\n"
                        "expires: line 1 of board/NEWS.TXT: \"26-11-26\", \"A month ago\""),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("\nwrites: board/NEWS.ANS (the ANSI bulletin)\n"
                        "writes: board/NEWS.ASC (the plain bulletin)\n"
                        "writes: board/NEWS.TXT (the news file, without its expired entries)\n"
                        "writes: board/TXT/NEWS.ASC (a copy of board/NEWS.ASC)\n"
                        "writes: board/TXT/NEWS.ANS (a copy of board/NEWS.ANS)\n"
                        "writes: board/TXT/ALTNEWS.ASC (a copy of board/TXT/NEWS.ASC)\n"
                        "writes: board/TXT/ALTNEWS.ANS (a copy of board/TXT/NEWS.ANS)\n"
                        "The run would end"),
            std::string::npos)
      << report;

  // A fatal error writes its log and no bulletin; an empty news file goes;
  // without DELENTRY nothing expires.
  const struct {
    const char* what;
    std::vector<std::string> config;
    std::vector<std::string> news;
    int status;
    std::string says;
  } cases[] = {
      {"a bad date",
       baseConfig(),
       {"32-13-96", "Headline", "---"},
       2,
       "\nexpiry: today is 25-Dec-2026; DELENTRY 0: no entry expires\n"
       "writes: board/gazetron.err (the error log of the fatal error)\n"
       "stops: line 1 of board/NEWS.TXT: a bad date"},
      {"an empty news file", baseConfig(), {}, 4, "\nremoves: board/NEWS.TXT (the news file)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestBoard checked;
    checked.clock.date = {2026, 12, 25};
    checked.writeConfig(c.config);
    checked.writeNews(c.news);
    checked.process.commandLineText = "--check";
    EXPECT_EQ(checked.run(), c.status);
    const std::string& says = checked.screen().transcript();
    EXPECT_NE(says.find(c.says), std::string::npos) << c.says << "\nin:\n" << says;
    EXPECT_EQ(says.find("writes: board/NEWS.A"), std::string::npos) << says;
  }
}

// EXPIREDAYS' limit as a day, the entries that would go to the archive, and
// the archive among the files the run would write.
TEST(Check, SaysWhereExpireDaysFallsAndWhatGoesToTheArchive) {
  TestBoard board;
  board.clock.date = {2027, 1, 1};
  board.writeConfig(baseConfig({"EXPIREDAYS 31", "DELENTRY 100", "ARCHIVE OLD.TXT"}));
  board.writeNews({"30-11-26", "A month ago", "---", "01-12-26", "Thirty-one days", "---"});
  board.makeHomeDirectory("TXT");
  board.process.commandLineText = "--check";
  EXPECT_EQ(board.run(), 0);
  const std::string& report = board.screen().transcript();
  EXPECT_NE(
      report.find("\nwarning: line 8 of board/GAZETRON.CFG: EXPIREDAYS 31 counts the days an "
                  "entry stays, so DELENTRY 100 (line 9) is not used; leave one of them out\n"),
      std::string::npos)
      << report;
  EXPECT_NE(report.find("\nexpiry: today is 01-Jan-2027; EXPIREDAYS 31 (DELENTRY 100 is not "
                        "used): entries dated before 01-Dec-2026 expire (more than 31 days before "
                        "today)\n"
                        "archives: 1 entry would go to the end of board/OLD.TXT as it leaves the "
                        "news file\n"
                        "expires: line 1 of board/NEWS.TXT: \"30-11-26\", \"A month ago\" (leaves "
                        "the bulletin and the news file, for the archive)\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("\nwrites: board/OLD.TXT (the archive, with the expired entries at its "
                        "end)\nwrites: board/NEWS.TXT (the news file, without its expired "
                        "entries)\n"),
            std::string::npos)
      << report;

  const struct {
    const char* what;
    std::vector<std::string> config;
    std::string says;
  } cases[] = {
      {"nothing expires tonight",
       {"ARCHIVE OLD.TXT", "EXPIREDAYS 3650"},
       "archives: no entry expires tonight, so board/OLD.TXT stays as it is\n"},
      {"DELFILE N",
       {"ARCHIVE OLD.TXT", "EXPIREDAYS 1", "DELFILE N"},
       "archives: none: with DELFILE N expired entries stay in the news file, so board/OLD.TXT "
       "stays as it is\n"},
      {"no expiry",
       {"ARCHIVE OLD.TXT"},
       "archives: none: no entry expires (DELENTRY 0, no EXPIREDAYS), so board/OLD.TXT stays as "
       "it is\n"},
      {"EXPIREDAYS past 1900",
       {"EXPIREDAYS 99999"},
       "expiry: today is 01-Jan-2027; EXPIREDAYS 99999: no entry expires\n"},
      {"EXPIREDAYS of one day",
       {"EXPIREDAYS 1"},
       "expiry: today is 01-Jan-2027; EXPIREDAYS 1: entries dated before 31-Dec-2026 expire (more "
       "than a day before today)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestBoard checked;
    checked.clock.date = {2027, 1, 1};
    checked.writeConfig(baseConfig(c.config));
    checked.writeNews({"30-11-26", "A month ago", "---"});
    checked.makeHomeDirectory("TXT");
    checked.process.commandLineText = "--check";
    EXPECT_EQ(checked.run(), 0);
    const std::string& says = checked.screen().transcript();
    EXPECT_NE(says.find("\n" + c.says), std::string::npos) << c.says << "\nin:\n" << says;
  }
}

TEST(Check, CallsALineTooWideOnlyPastEightyColumns) {
  TestBoard board;
  board.writeConfig(baseConfig());
  board.makeHomeDirectory("TXT");
  board.writeNews({"01-03-96", "Headline", std::string(80, 'w'), std::string(81, 'w'),
                   "{01140}" + std::string(80, 'c'), "{01140}" + std::string(81, 'c'), "---"});
  board.process.commandLineText = "--check";
  EXPECT_EQ(board.run(), 0);
  std::vector<std::string> tooWide;
  const std::string& report = board.screen().transcript();
  for (size_t at = report.find("too wide: "); at != std::string::npos;
       at = report.find("too wide: ", at + 1)) {
    tooWide.push_back(report.substr(at, report.find('\n', at) - at));
  }
  const std::string tail = " characters wide once its codes are removed; the screen has 80";
  EXPECT_EQ(tooWide, (std::vector<std::string>{
                         "too wide: line 4 of board/NEWS.TXT: the line is 81" + tail,
                         "too wide: line 6 of board/NEWS.TXT: the line is 81" + tail,
                     }))
      << report;
}

// A file full of characters code page 437 lacks names the first hundred
// and counts the rest.
TEST(Check, ListsAHundredCharactersWithoutACp437FormAndCountsTheRest) {
  std::string ticks;
  for (int n = 0; n < 101; ++n) ticks += "\xE2\x9C\x93";  // U+2713
  const struct {
    const char* file;
    bool inConfig;
  } cases[] = {{"board/NEWS.TXT", false}, {"board/GAZETRON.CFG", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TestBoard board;
    board.writeConfig(baseConfig(c.inConfig ? std::vector<std::string>{"REGTEXT " + ticks}
                                            : std::vector<std::string>{}));
    board.makeHomeDirectory("TXT");
    board.writeNews({"01-03-96", "Headline", c.inConfig ? "Body" : ticks, "---"});
    board.process.commandLineText = "--check";
    EXPECT_EQ(board.run(), 0);
    const std::string& report = board.screen().transcript();
    const std::string listed = "no CP437 form: line ";
    size_t count = 0;
    for (size_t at = report.find(listed); at != std::string::npos;
         at = report.find(listed, at + 1)) {
      ++count;
    }
    EXPECT_EQ(count, 100u) << report;
    EXPECT_NE(report.find(std::string("no CP437 form: 1 more in ") + c.file + "\n"),
              std::string::npos)
        << report;
  }
}

// How each file is read, and the characters of a UTF-8 file that code page
// 437 cannot show, with their lines.
TEST(Check, SaysHowEachFileIsReadAndWhatHasNoCp437Form) {
  TestBoard board;
  board.writeConfig(baseConfig({"REGTEXT Caf\xC3\xA9 \xE2\x9C\x93"}));
  board.makeHomeDirectory("TXT");
  board.writeHomeFile("NEWS.TXT",
                      "\xEF\xBB\xBF"
                      "01-03-96\r\nCaf\xC3\xA9\r\nA \xE2\x9C\x93 and \xE2\x98\x85\r\n---\r\n");
  board.process.commandLineText = "--check";
  EXPECT_EQ(board.run(), 0);
  const std::string& report = board.screen().transcript();
  for (const char* expected : {
           "encoding: board/GAZETRON.CFG is read as UTF-8: each character becomes its code "
           "page 437 byte\n",
           "no CP437 form: line 8 of board/GAZETRON.CFG: U+2713, character 14, shows as \"?\"\n",
           "encoding: board/NEWS.TXT is read as UTF-8 (its byte-order mark left out): each "
           "character becomes its code page 437 byte\n",
           "no CP437 form: line 3 of board/NEWS.TXT: U+2713, character 3, shows as \"?\"\n",
           "no CP437 form: line 3 of board/NEWS.TXT: U+2605, character 9, shows as \"?\"\n",
       }) {
    EXPECT_NE(report.find(expected), std::string::npos) << expected << "\nin:\n" << report;
  }

  TestBoard bytes;
  bytes.writeConfig(baseConfig());
  bytes.makeHomeDirectory("TXT");
  bytes.writeHomeFile("NEWS.TXT", "01-03-96\r\nCaf\x82 \xC9\xCD\xBB\r\n---\r\n");
  bytes.process.commandLineText = "--check";
  EXPECT_EQ(bytes.run(), 0);
  EXPECT_NE(bytes.screen().transcript().find(
                "encoding: board/NEWS.TXT is read byte for byte, as code page 437\n"),
            std::string::npos)
      << bytes.screen().transcript();
  EXPECT_EQ(bytes.screen().transcript().find("no CP437 form"), std::string::npos);
}

TEST(Check, ListsEveryClash) {
  TestBoard board;
  board.writeConfig(baseConfig({"INFILENAME NEWS.ASC", "PATH .", "DELENTRY 1"}));
  board.writeHomeFile("NEWS.ASC", "01-03-96\r\nHeadline\r\n---\r\n");
  board.process.commandLineText = "--check";
  EXPECT_EQ(board.run(), 1);
  const std::string& report = board.screen().transcript();
  // NEWS.ASC and .\NEWS.ASC are one file, spelled the one way the host does.
  EXPECT_NE(report.find("clash: board/NEWS.ASC: it is the news file board/NEWS.ASC, which the "
                        "plain bulletin would overwrite"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("clash: board/NEWS.ASC: it is the news file board/NEWS.ASC, which a copy "
                        "of board/NEWS.ASC would overwrite"),
            std::string::npos)
      << report;
}

TEST(Help, PrintsTheUsageAndTouchesNothing) {
  TestBoard board;
  board.process.commandLineText = "--help";
  EXPECT_EQ(board.run(), 0);
  const std::string& text = board.screen().transcript();
  EXPECT_EQ(text.rfind("Usage: gazetron [--check] [--strict] | --help | --version\n", 0), 0u)
      << text;
  EXPECT_NE(text.find("Exit status: 0 done;"), std::string::npos);
  EXPECT_TRUE(board.homeFiles().empty());
}

// An unattended run's log ends with one line that says how the night went.
TEST(Summary, ALogEndsWithWhatTheRunDid) {
  const struct {
    const char* what;
    Board board;
    std::string line;
  } cases[] = {
      {"finished with copies and a warning",
       {baseConfig({"textcolor 7", "DELENTRY 13"}), kNews},
       "GAZETRON 1996-03-15 04:30:00: 1 entry written, 1 expired, 1 removed from the news file, "
       "4 copies made, 0 not made, 1 warning; exit status 0"},
      // With an archive kept, how many entries went to it.
      {"an archive",
       {baseConfig({"DELENTRY 13", "ARCHIVE OLD.TXT"}), kNews},
       "GAZETRON 1996-03-15 04:30:00: 1 entry written, 1 expired, 1 removed from the news file, "
       "1 archived, 4 copies made, 0 not made, 0 warnings; exit status 0"},
      {"an archive, DELFILE N",
       {baseConfig({"DELENTRY 13", "ARCHIVE OLD.TXT", "DELFILE N"}), kNews},
       "GAZETRON 1996-03-15 04:30:00: 1 entry written, 1 expired, 0 removed from the news file, "
       "4 copies made, 0 not made, 0 warnings; exit status 0"},
      {"copies not made",
       {baseConfig(), kNews, false},
       "GAZETRON 1996-03-15 04:30:00: 2 entries written, 0 expired, 0 removed from the news file, "
       "0 copies made, 4 not made, 0 warnings; exit status 5"},
      {"no news file",
       {baseConfig(), {}, true, false},
       "GAZETRON 1996-03-15 04:30:00: 0 entries written, 0 expired, 0 removed from the news file, "
       "0 copies made, 0 not made, 0 warnings; exit status 4"},
      {"a fatal error after one entry: no bulletin took the old one's place",
       {baseConfig({"NEWESTONTOP N"}),
        {"01-03-96", "Kept headline", "---", "02-03-96", "Bad {x} headline", "---"}},
       "GAZETRON 1996-03-15 04:30:00: 0 entries written, 0 expired, 0 removed from the news file, "
       "0 copies made, 0 not made, 0 warnings; exit status 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestBoard board;
    setUp(board, c.board);
    board.beforeRun = [](TestBoard& b) { b.screen().log = true; };
    board.run();
    const std::string& log = board.screen().transcript();
    ASSERT_GE(log.size(), c.line.size() + 1);
    EXPECT_EQ(log.substr(log.size() - c.line.size() - 1), c.line + "\n") << log;
  }
  // A screen someone watches gets none, and the banner none either.
  TestBoard watched;
  setUp(watched, {baseConfig(), kNews});
  watched.run();
  EXPECT_EQ(watched.screen().transcript().find("GAZETRON 1996"), std::string::npos);
  TestBoard banner;
  banner.process.commandLineText = "--version";
  banner.beforeRun = [](TestBoard& b) { b.screen().log = true; };
  EXPECT_EQ(banner.run(), 0);
  EXPECT_EQ(banner.screen().transcript().find("GAZETRON 1996"), std::string::npos);
}

// Warnings change nothing: the run goes on and ends as it would have.
TEST(Warnings, GoToTheErrorStreamAndTheRunGoesOn) {
  TestBoard board;
  board.writeConfig(baseConfig({"boxtpye 4", "PREVIEW YEAH"}));
  board.writeNews(kNews);
  board.makeHomeDirectory("TXT");
  EXPECT_EQ(board.run(), 0);
  EXPECT_EQ(board.process.errors,
            (std::vector<std::string>{
                "gazetron: line 8 of board/GAZETRON.CFG: BOXTPYE: did you mean BOXTYPE?",
                "gazetron: line 9 of board/GAZETRON.CFG: PREVIEW YEAH reads as H, which is off; "
                "write PREVIEW Y"}));
  EXPECT_NE(board.screen().transcript().find("Finished"), std::string::npos);
}

}  // namespace
}  // namespace gazetron::testing

namespace gazetron::testing {
namespace {

// --strict: a run (or a check) that would end with 0 after warnings ends
// with 6, once everything is done; every other end keeps its status.
TEST(Strict, WarningsTurnAFinishedRunIntoStatusSix) {
  const struct {
    const char* what;
    Board board;
    int status;
  } cases[] = {
      {"no warning", {baseConfig(), kNews}, 0},
      {"a warning", {baseConfig({"textcolor 7"}), kNews}, 6},
      {"a warning and a copy not made", {baseConfig({"textcolor 7"}), kNews, false}, 5},
      {"a warning and a bad date", {baseConfig({"textcolor 7"}), {"32-13-96", "Bad", "---"}}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestBoard checked;
    setUp(checked, c.board);
    checked.process.commandLineText = "--strict --check";
    EXPECT_EQ(checked.run(), c.status);
    EXPECT_NE(checked.screen().transcript().find("The run would end with exit status " +
                                                 std::to_string(c.status)),
              std::string::npos)
        << checked.screen().transcript();

    TestBoard run;
    setUp(run, c.board);
    run.process.commandLineText = "--strict";
    EXPECT_EQ(run.run(), c.status);
    EXPECT_TRUE(run.homeFileExists("NEWS.ANS") == (c.status != 2));
    if (c.status == 6) {
      EXPECT_EQ(run.process.errors.back(),
                "gazetron: --strict: every step was done, but 1 warning was given (above): mend "
                "what they name");
    }
  }
}

// Of each kind of news file warning the first ten are listed, then one line
// counts the rest: a news file typed newest first does not fill a log.
TEST(Warnings, TenOfAKindAreListedAndTheRestCounted) {
  std::vector<std::string> news;
  for (int day = 28; day >= 15; --day) {
    news.insert(news.end(), {std::to_string(day) + "-02-96", "Headline", "---"});
  }
  TestBoard board;
  setUp(board, {baseConfig(), news});
  EXPECT_EQ(board.run(), 0);
  const std::vector<std::string>& errors = board.process.errors;
  ASSERT_EQ(errors.size(), 11u);
  EXPECT_NE(errors[0].find("stands above the older one"), std::string::npos) << errors[0];
  EXPECT_EQ(errors[10],
            "gazetron: 3 more entries out of date order in board/NEWS.TXT (the "
            "first 10 are listed above)");
}

}  // namespace
}  // namespace gazetron::testing
