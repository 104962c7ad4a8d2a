// The slips an operator makes, each on a board of its own through the real
// program: what `--check` says the evening before, then what the night's
// run leaves (its status, its stderr, the bulletin and the news file). Each
// slip does what the operator meant, or is stopped before anything
// changes, or is named on stderr and by the check; the check ends with the
// status the run ends with.
//
// The dates are in 2099 (never expired) and 1970 or 2016 (expired with
// DELENTRY 10000, a year), whatever day the test runs on.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "binary/fault_board.h"
#include "support/test_board.h"

namespace gazetron::testing {
namespace {

std::string lines(const std::vector<std::string>& text) {
  std::string bytes;
  for (const std::string& line : text) bytes += line + CRLF;
  return bytes;
}

std::vector<std::string> splitLines(const std::string& bytes) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
    start = end + 1;
  }
  return out;
}

// Three entries in date order, the oldest expired with DELENTRY 10000.
const std::vector<std::string> kNews = {
    "01-Jan-1970", "The board opens", "Our first caller.", "---",
    "15-Mar-2099", "Second headline", "The second body.",  "---",
    "20-Mar-2099", "Newest headline", "The newest body.",  "---"};

enum class NewsAfter { Same, Rewritten, Gone };

struct Slip {
  std::string what;
  std::map<std::string, std::string> settings;  // changed in the example's
  std::vector<std::string> dropped;             // keywords left out
  std::vector<std::string> news = kNews;
  std::string arguments;
  int status = 0;
  std::vector<std::string> errors;  // parts of the run's stderr
  std::string checkSays;            // part of the check's report
  NewsAfter newsAfter = NewsAfter::Same;
  std::vector<std::string> newsHolds;  // after a rewrite
  std::vector<std::string> bulletinHas;
  std::vector<std::string> bulletinLacks;
  const char* rawNews = nullptr;    // bytes in place of `news`
  const char* rawConfig = nullptr;  // bytes in place of the configuration
};

std::vector<std::string> with(std::vector<std::string> news, size_t at, std::string line) {
  news[at] = std::move(line);
  return news;
}

const std::vector<std::string> kColours = {"TEXTCOLOUR",   "DATECOLOUR",  "BOXCOLOUR",
                                           "HEADERCOLOUR", "PRESSCOLOUR", "ENTERCOLOUR"};

TEST(Slips, EachIsDoneAsMeantStoppedOrNamedAndTheCheckSaysSoBefore) {
  const std::string expiry = "10000";
  std::vector<Slip> slips;
  auto add = [&slips](const char* what) -> Slip& {
    slips.emplace_back();
    slips.back().what = what;
    return slips.back();
  };
  {
    Slip& s = add("DELFILE NO keeps the expired entry in the news file");
    s.settings = {{"DELENTRY", expiry}, {"DELFILE", "NO"}};
    s.errors = {"DELFILE NO reads as N, which is off; write DELFILE N"};
    s.checkSays = "(leaves the bulletin; the news file keeps it)";
    s.bulletinHas = {"Newest headline", "Second headline"};
    s.bulletinLacks = {"The board opens"};
  }
  {
    Slip& s = add("a wrong year in the middle, newest first");
    s.settings = {{"DELENTRY", expiry}};
    s.news = with(with(kNews, 0, "10-Mar-2099"), 4, "15-Mar-2016");
    s.errors = {"line 1 of",
                ": the entry dated \"10-Mar-2099\" stands above the older one of "
                "line 5 (\"15-Mar-2016\")"};
    s.checkSays = "expires: line 5 of";
    s.newsAfter = NewsAfter::Rewritten;
    s.newsHolds = {"10-Mar-2099", "20-Mar-2099"};
    s.bulletinHas = {"The board opens", "Newest headline"};
    s.bulletinLacks = {"Second headline"};
  }
  {
    Slip& s = add("the newest entry typed on top, NEWESTONTOP left on");
    s.settings = {{"DELENTRY", expiry}};
    s.news = {"20-Mar-2099", "Newest headline", "---", "15-Mar-2099", "Second headline", "---",
              "01-Jan-1970", "The board opens", "---"};
    s.errors = {"stands above the older one of line 7", "stands above the older one of line 4",
                "NEWESTONTOP Y shows the last one first"};
    s.checkSays = "warning: line 4 of";
    s.newsAfter = NewsAfter::Rewritten;
    s.newsHolds = {"20-Mar-2099", "15-Mar-2099"};
    s.bulletinHas = {"Newest headline", "Second headline"};
  }
  {
    Slip& s = add("paragraph gaps through a rewrite");
    s.settings = {{"DELENTRY", expiry}};
    s.news = {"01-Jan-1970",
              "The board opens",
              "---",
              "20-Mar-2099",
              "Newest headline",
              "First paragraph.",
              "",
              "Second paragraph.",
              "---",
              "",
              ""};
    s.checkSays = "(leaves the bulletin and the news file)";
    s.newsAfter = NewsAfter::Rewritten;
    s.newsHolds = {"First paragraph." CRLF CRLF "Second paragraph." CRLF "---" CRLF CRLF CRLF};
    s.bulletinHas = {"First paragraph."};
  }
  {
    Slip& s = add("no colour keywords: black on black");
    s.dropped = kColours;
    s.errors = {"GAZETRON.CFG: no TEXTCOLOUR line: its colour 0 shows black on black",
                "write ENTERCOLOUR 12 (light red)"};
    s.checkSays = "warning: ";
    s.bulletinHas = {"Newest headline"};
  }
  {
    Slip& s = add("no FILENAME");
    s.dropped = {"FILENAME"};
    s.status = 3;
    s.errors = {"GAZETRON.CFG names no FILENAME: write FILENAME"};
    s.checkSays = "stops: ";
  }
  {
    Slip& s = add("no INFILENAME");
    s.dropped = {"INFILENAME"};
    s.status = 3;
    s.errors = {"GAZETRON.CFG names no INFILENAME: write INFILENAME"};
    s.checkSays = "stops: ";
  }
  {
    Slip& s = add("an option misspelt");
    s.arguments = "--chekc";
    s.status = 64;
    s.errors = {"gazetron: --chekc is not an option (did you mean --check?)",
                "gazetron: usage: gazetron [--check] [--strict] | --help | --version"};
  }
  {
    Slip& s = add("-h for help");
    s.arguments = "-h";
    s.status = 64;
    s.errors = {"-h is not an option"};
  }
  {
    Slip& s = add("an EDITOR line left in for the night");
    s.settings = {{"EDITOR", "TRUE"}};
    s.errors = {"EDITOR TRUE was not started: standard input is not a terminal"};
    s.checkSays = "EDITOR TRUE was not started";
    s.bulletinHas = {"Newest headline"};
  }
  {
    Slip& s = add("an empty line after a divider");
    s.news = with(kNews, 4, "");
    s.status = 2;
    s.errors = {"line 5 of", ": the date line is empty (the divider above it is line 4)"};
    s.checkSays = "stops: ";
  }
  {
    Slip& s = add("a forgotten divider");
    s.news = {"15-Mar-2099", "Second headline", "The second body.",
              "20-Mar-2099", "Newest headline", "The newest body.",
              "---"};
    s.errors = {"line 4 of",
                ": the body line \"20-Mar-2099\" reads as a date line: is a divider "
                "missing above it?"};
    s.checkSays = "reads as a date line";
    s.bulletinHas = {"Second headline"};
  }
  {
    Slip& s = add("a news file saved as Latin-1");
    s.rawNews = "20-Mar-2099\r\nCaf\xE9 opens\r\nThe body.\r\n---\r\n";
    s.checkSays = "line 2 of";
    s.bulletinHas = {"Caf\xE9 opens"};
  }
  {
    Slip& s = add("an empty news file");
    s.status = 4;
    s.errors = {"NEWS.TXT was empty, and has been removed"};
    s.checkSays = "stops: ";
    s.newsAfter = NewsAfter::Gone;
    s.rawNews = "";
  }
  {
    Slip& s = add("an empty configuration");
    s.status = 3;
    s.errors = {"GAZETRON.CFG was empty, and has been removed"};
    s.checkSays = "stops: ";
    s.rawConfig = "";
  }
  {
    Slip& s = add("a Ctrl-Z in a body line");
    s.news = with(kNews, 10, "The newest \x1A body.");
    s.errors = {"line 11 of", ": the line holds the byte 0x1A (Ctrl-Z)"};
    s.checkSays = "0x1A";
    s.bulletinHas = {"Newest headline"};
  }
  {
    Slip& s = add("every entry expired");
    s.settings = {{"DELENTRY", expiry}};
    s.news = {"01-Jan-1970", "The board opens", "---", "02-Jan-1970", "Another", "---"};
    s.errors = {"no entry was written to ", "/NEWS.ANS and ", "/NEWS.ASC: all 2 entries of"};
    s.checkSays = "no entry was written";
    s.newsAfter = NewsAfter::Rewritten;
    s.bulletinLacks = {"The board opens"};
  }
  {
    Slip& s = add("--strict after a warning");
    s.settings = {{"DELFILE", "NO"}};
    s.arguments = "--strict";
    s.status = 6;
    s.errors = {"DELFILE NO reads as N",
                "gazetron: --strict: every step was done, but 1 warning was given"};
    s.checkSays = "stops: --strict";
    s.bulletinHas = {"Newest headline"};
  }
  {
    Slip& s = add("--strict on a sound board");
    s.arguments = "--strict";
  }
  for (const Slip& slip : slips) {
    SCOPED_TRACE(slip.what);
    FaultBoard board;
    board.writeConfig(slip.settings);
    if (slip.rawConfig != nullptr) {
      writeFile(board.home + "/GAZETRON.CFG", slip.rawConfig);
    } else if (!slip.dropped.empty()) {
      std::string kept;
      for (const std::string& line : splitLines(readFile(board.home + "/GAZETRON.CFG"))) {
        bool drop = false;
        for (const std::string& keyword : slip.dropped) {
          if (line.rfind(keyword + " ", 0) == 0) drop = true;
        }
        if (!drop) kept += line + CRLF;
      }
      writeFile(board.home + "/GAZETRON.CFG", kept);
    }
    board.writeNews(slip.rawNews != nullptr ? std::string(slip.rawNews) : lines(slip.news));
    const std::string news = board.news();
    const std::set<std::string> homeBefore = listing(board.home);

    board.arguments = "--check " + slip.arguments;
    auto check = board.run();
    EXPECT_EQ(check.status, slip.status) << check.log << check.errors;
    if (slip.status != 64) {
      EXPECT_TRUE(
          contains(check.log, "The run would end with exit status " + std::to_string(slip.status)))
          << check.log;
    }
    EXPECT_TRUE(contains(check.log, slip.checkSays)) << check.log;
    EXPECT_EQ(listing(board.home), homeBefore) << "the check changed the home directory";
    EXPECT_EQ(listing(board.work), std::set<std::string>{"bbs"}) << "the check wrote a bulletin";

    board.arguments = slip.arguments;
    auto run = board.run();
    EXPECT_EQ(run.status, slip.status) << run.log << run.errors;
    for (const std::string& part : slip.errors) {
      EXPECT_TRUE(contains(run.errors, part)) << part << "\nin:\n" << run.errors;
    }
    if (slip.errors.empty()) {
      EXPECT_EQ(run.errors, "");
    }
    switch (slip.newsAfter) {
      case NewsAfter::Same:
        expectSameNews(board.news(), news);
        break;
      case NewsAfter::Rewritten:
        EXPECT_NE(board.news(), news) << "the news file was not rewritten";
        for (const std::string& part : slip.newsHolds) {
          EXPECT_TRUE(contains(board.news(), part)) << part << "\nin:\n" << board.news();
        }
        break;
      case NewsAfter::Gone:
        EXPECT_FALSE(fileExists(board.home + "/NEWS.TXT"));
        break;
    }
    const bool written = slip.status == 0 || slip.status == 6;
    EXPECT_EQ(fileExists(board.work + "/NEWS.ASC"), written);
    const std::string bulletin = written ? readFile(board.work + "/NEWS.ASC") : "";
    for (const std::string& part : slip.bulletinHas) {
      EXPECT_TRUE(contains(bulletin, part)) << part;
    }
    for (const std::string& part : slip.bulletinLacks) {
      EXPECT_FALSE(contains(bulletin, part)) << part;
    }
  }
}

}  // namespace
}  // namespace gazetron::testing
