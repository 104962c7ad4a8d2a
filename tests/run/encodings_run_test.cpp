// News files and configurations as editors of today write them, in runs:
// UTF-8 read as the code page 437 the bulletins are made of, anything else
// byte for byte, and the rewrite keeping what the operator typed. Then the
// web page and the UTF-8 bulletin a board may ask for: written with the
// other two, copied with them, and left as they were when a run stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/html_bulletin.h"
#include "format/utf8_bulletin.h"
#include "run/run_driver_fixture.h"
#include "support/test_board.h"

namespace gazetron::testing {
namespace {

#define BOM "\xEF\xBB\xBF"

// Oldest first: an entry of 1980 that expires, then one of today whose one
// body line is the case's line; the rewrite drops the old entry.
TEST(Encodings, EachNewsFileGivesItsBulletinBytesAndKeepsItsOwnInTheRewrite) {
  const struct {
    const char* name;
    std::string head;   // before the first date line
    std::string line;   // the body line, as typed
    std::string shown;  // as the plain bulletin shows it
  } cases[] = {
      {"ASCII", "", "Plain news, nothing else", "Plain news, nothing else"},
      {"code page 437 with box bytes", "", "\xC9\xCD\xBB caf\x82 \xB0\xB1\xB2",
       "\xC9\xCD\xBB caf\x82 \xB0\xB1\xB2"},
      {"UTF-8 with accents, typographic quotes, box characters and a byte-order mark", BOM,
       "Caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\x98so\xE2\x80\x99 \xE2\x80\x93 "
       "Zo\xC3\xAB "
       "\xE2\x95\x90\xE2\x95\x90 \xC2\xBD",
       "Caf\x82 \"quoted\" 'so' - Zo\x89 \xCD\xCD \xAB"},
      {"UTF-8 with a character code page 437 lacks", "", "\xE2\x9C\x93 done, caf\xC3\xA9",
       "? done, caf\x82"},
      {"almost UTF-8: one byte that is no UTF-8", "", "Caf\xC3\xA9 \xFF and \xC3\xA9",
       "Caf\xC3\xA9 \xFF and \xC3\xA9"},
  };
  for (const auto& c : cases) {
    TestBoard board;
    board.writeConfig(quietConfig(
        {"NEWESTONTOP N", "DELENTRY 100", "DATEFORMAT 1", "YOURFORMAT 1", "DELLINE Y"}));
    const std::string kept = "15-03-96\r\nToday\r\n" + c.line + "\r\n---\r\n";
    board.writeHomeFile("NEWS.TXT", c.head + "01-01-80\r\nOld\r\ngone\r\n---\r\n" + kept);
    ASSERT_EQ(board.run(), 0) << c.name;

    const std::string plain = board.readHomeFile("NEWS.ASC");
    EXPECT_NE(plain.find("\r\n" + c.shown + "\r\n"), std::string::npos)
        << c.name << ": " << visible(plain);
    EXPECT_EQ(plain.find("gone"), std::string::npos) << c.name;
    EXPECT_EQ(visible(board.readHomeFile("NEWS.TXT")), visible(c.head + kept)) << c.name;
  }
}

// Widths count characters: an 80-character UTF-8 line fits the screen.
TEST(Encodings, WidthsCountCharactersNotBytes) {
  TestBoard board;
  board.writeConfig(quietConfig({"NEWESTONTOP N", "DELLINE Y"}));
  std::string line;
  for (int i = 0; i < 80; ++i) line += "\xC3\xA9";  // 80 "é", 160 bytes
  board.writeNews({"15-03-96", "Caf\xC3\xA9", line, "---"});
  ASSERT_EQ(board.run(), 0);
  EXPECT_NE(board.readHomeFile("NEWS.ASC").find("\r\n" + std::string(80, '\x82') + "\r\n"),
            std::string::npos);
}

// The configuration is UTF-8 too: box characters, a divider and REGTEXT
// typed in a UTF-8 editor are the bytes a DOS editor would have typed.
TEST(Encodings, AUtf8ConfigurationReadsAsCodePage437) {
  TestBoard board;
  board.writeConfig({BOM "INFILENAME NEWS.TXT", "FILENAME NEWS", "FILECOPY N", "ENTERPROMPT N",
                     "DELLINE Y", "NEWESTONTOP N", "BOXTYPE U",
                     "BOXTOP \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97",
                     "BOXMID \xE2\x95\x91\xE2\x95\x91", "BOXBTM \xE2\x95\x9A\xE2\x95\x9D",
                     "DIVIDER \xE2\x95\x90\xE2\x95\x90\xE2\x95\x90", "REGTEXT Caf\xC3\xA9 news"});
  board.writeNews({"15-03-96", "Head", "body", "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90"});
  ASSERT_EQ(board.run(), 0);
  const std::string plain = board.readHomeFile("NEWS.ASC");
  EXPECT_EQ(plain.find("\r\nCAF\x82 NEWS\r\n"), 0u) << visible(plain);
  EXPECT_NE(plain.find("  \xC9\xCD\xCD"), std::string::npos) << visible(plain);
  EXPECT_NE(plain.find("\xCD\xBB\r\n  \xBA Mar-15-1996  Head \xBA"), std::string::npos)
      << visible(plain);
  EXPECT_EQ(plain.find("\xCD\xCD\xCD\r\n\r\n"), std::string::npos) << "the divider is not text";
}

// The page and the UTF-8 bulletin are the ANSI bulletin's other forms, with
// REGTEXT (or the credit line) as the page's title; they are copied into
// PATH with the other two, and once more with ALTNEWS.
TEST(OtherForms, ThePageAndTheUtf8BulletinAreTheAnsiBulletinsOtherForms) {
  const struct {
    std::vector<std::string> extra;
    std::string title;
  } cases[] = {
      {{"REGTEXT {00114}Tonight's news{0}"}, "TONIGHT'S NEWS"},
      {{}, "GAZETRON - the board's news, framed and coloured from the operator's news file"},
  };
  for (const auto& c : cases) {
    TestBoard board;
    board.makeHomeDirectory("TXT");
    std::vector<std::string> config = {"HTMLBULLETIN Y", "UTF8BULLETIN Y", "FILECOPY Y",
                                       "ALTNEWS Y", "PATH TXT"};
    config.insert(config.end(), c.extra.begin(), c.extra.end());
    board.writeConfig(quietConfig(config));
    board.writeNews({"15-03-96", "{00114}Big{0} news \xE2\x80\x93 <b>here</b>", "body", "---"});
    ASSERT_EQ(board.run(), 0) << c.title;

    const std::string ansi = board.readHomeFile("NEWS.ANS");
    EXPECT_EQ(board.readHomeFile("NEWS.UTF"), utf8Bulletin(ansi));
    EXPECT_EQ(board.readHomeFile("NEWS.HTM"), htmlBulletin(ansi, c.title));
    EXPECT_EQ(board.homeFiles("TXT"),
              (std::vector<std::string>{"ALTNEWS.ANS", "ALTNEWS.ASC", "ALTNEWS.HTM", "ALTNEWS.UTF",
                                        "NEWS.ANS", "NEWS.ASC", "NEWS.HTM", "NEWS.UTF"}));
    EXPECT_EQ(board.readHomeFile("TXT/ALTNEWS.HTM"), board.readHomeFile("NEWS.HTM"));
    EXPECT_EQ(board.readHomeFile("TXT/NEWS.UTF"), board.readHomeFile("NEWS.UTF"));
  }
}

TEST(OtherForms, NoneIsWrittenUnlessAskedForWithY) {
  for (const char* flag : {"", "N", "NO", "YEAH"}) {
    TestBoard board;
    board.writeConfig(
        quietConfig({std::string("HTMLBULLETIN ") + flag, std::string("UTF8BULLETIN ") + flag}));
    board.writeNews({"15-03-96", "Head", "---"});
    ASSERT_EQ(board.run(), 0);
    EXPECT_FALSE(board.homeFileExists("NEWS.HTM")) << flag;
    EXPECT_FALSE(board.homeFileExists("NEWS.UTF")) << flag;
  }
}

// A run that stops on a fault leaves last night's page and UTF-8 bulletin,
// as it leaves the other two.
TEST(OtherForms, ARunThatStopsLeavesTheEarlierOnes) {
  TestBoard board;
  board.writeConfig(quietConfig({"HTMLBULLETIN Y", "UTF8BULLETIN Y", "NEWESTONTOP N"}));
  board.writeHomeFile("NEWS.HTM", "last night's page");
  board.writeHomeFile("NEWS.UTF", "last night's bulletin");
  board.writeNews({"15-03-96", "Head", "body", "---", "15 March", "Bad date", "---"});
  EXPECT_EQ(board.run(), 2);
  EXPECT_EQ(board.readHomeFile("NEWS.HTM"), "last night's page");
  EXPECT_EQ(board.readHomeFile("NEWS.UTF"), "last night's bulletin");
}

// A page named like the news file would overwrite it: refused before
// anything is written.
TEST(OtherForms, APageThatWouldOverwriteTheNewsFileIsRefused) {
  TestBoard board;
  board.writeConfig({"INFILENAME NEWS.HTM", "FILENAME NEWS", "HTMLBULLETIN Y", "FILECOPY N"});
  board.writeHomeFile("NEWS.HTM", "15-03-96\r\nHead\r\n---\r\n");
  EXPECT_EQ(board.run(), 1);
  EXPECT_EQ(board.readHomeFile("NEWS.HTM"), "15-03-96\r\nHead\r\n---\r\n");
  EXPECT_FALSE(board.homeFileExists("NEWS.ANS"));
  ASSERT_FALSE(board.process.errors.empty());
  EXPECT_NE(board.process.errors.back().find("the web page would overwrite"), std::string::npos)
      << board.process.errors.back();
}

}  // namespace
}  // namespace gazetron::testing
