// The configuration reader: how a line is prepared, which keyword takes it,
// the four value rules, and what is completed after the last line.
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace gazetron {
namespace {

Settings fromLines(const std::vector<std::string>& lines) {
  Settings s;
  for (const auto& line : lines) applyLine(s, prepareLine(line));
  return s;
}

TEST(PrepareLine, UpperCasesAsciiAndTrimsSpacesOnly) {
  const struct {
    const char* line;
    const char* prepared;
  } cases[] = {
      {"  preview y  ", "PREVIEW Y"},
      {"\tTextColour 14\t", "\tTEXTCOLOUR 14\t"},
      {"divider  ---", "DIVIDER  ---"},
      {"   ", ""},
      {"", ""},
      {"boxtop \xc9\xcd\xbb \x81\xe9z", "BOXTOP \xc9\xcd\xbb \x81\xe9Z"},
      {"a{}z\x7f", "A{}Z\x7f"},
  };
  for (const auto& c : cases) EXPECT_EQ(prepareLine(c.line), c.prepared) << c.line;
}

// A flag is the last character of its line, except that a word of a
// flag's sense reads as its letter; whether that switches the feature on
// depends on the flag's sense.
TEST(ApplyLine, AFlagTakesTheLastCharacterOfTheLine) {
  const struct {
    const char* line;
    Flag Settings::*field;
    const char* text;
    bool on;
  } cases[] = {
      {"CLRSCREEN", &Settings::clrScreen, "N", false},
      {"CLRSCREEN Y", &Settings::clrScreen, "Y", true},
      {"FILECOPY", &Settings::fileCopy, "Y", true},
      {"FILECOPY N", &Settings::fileCopy, "N", false},
      {"ENTERPROMPT", &Settings::enterPrompt, "T", true},
      {"ENTERPROMPT N", &Settings::enterPrompt, "N", false},
      {"PREVIEW", &Settings::preview, "W", false},
      {"PREVIEW YEAH", &Settings::preview, "H", false},
      {"preview y", &Settings::preview, "Y", true},
      {"CLRSCREEN Y  ; clear the screen", &Settings::clrScreen, "N", false},
      {"  NEWESTONTOP    N   ", &Settings::newestOnTop, "N", false},
      {"DELLINEY", &Settings::delLine, "Y", true},
      {"REVENTRYNUMBER Y", &Settings::revEntryNumber, "Y", true},
      {"REVENTRYNUMBER", &Settings::revEntryNumber, "R", false},
      {"ENTRYNUMBER Y", &Settings::entryNumber, "Y", true},
      {"ALTNEWS Y", &Settings::altNews, "Y", true},
      {"DELFILE N", &Settings::delFile, "N", false},
      // Words of a flag's sense, any case, blanks around them trimmed.
      {"DELFILE NO", &Settings::delFile, "N", false},
      {"delfile off", &Settings::delFile, "N", false},
      {"DELFILE\tFalse\t", &Settings::delFile, "N", false},
      {"DELFILE 0", &Settings::delFile, "N", false},
      {"NEWESTONTOP no", &Settings::newestOnTop, "N", false},
      {"FILECOPY   NO   ", &Settings::fileCopy, "N", false},
      {"ENTRYNUMBER yes", &Settings::entryNumber, "Y", true},
      {"PREVIEW On", &Settings::preview, "Y", true},
      {"CLRSCREEN TRUE", &Settings::clrScreen, "Y", true},
      {"ALTNEWS 1", &Settings::altNews, "Y", true},
      {"DELFILE YES", &Settings::delFile, "Y", true},
      // Not a word of its own: the last character, as before.
      {"DELFILENO", &Settings::delFile, "O", true},
      {"DELFILE NO WAY", &Settings::delFile, "Y", true},
      {"DELFILE NONE", &Settings::delFile, "E", true},
      {"ENTRYNUMBER 10", &Settings::entryNumber, "0", false},
  };
  for (const auto& c : cases) {
    Settings s = fromLines({c.line});
    EXPECT_EQ((s.*c.field).text, c.text) << c.line;
    EXPECT_EQ((s.*c.field).on, c.on) << c.line;
  }
}

// A configuration without a flag's line means what that flag's sense gives
// an empty text: on for ENTERPROMPT, NEWESTONTOP, FILECOPY and DELFILE.
TEST(ApplyLine, AbsentFlagsMeanWhatAnEmptyTextMeans) {
  const Settings absent;
  int flags = 0;
  for (const Keyword& keyword : keywordTable()) {
    if (keyword.kind != ValueKind::Flag) continue;
    ++flags;
    const Flag& flag = absent.*std::get<Flag Settings::*>(keyword.field);
    EXPECT_EQ(flag.on, keyword.sense == FlagSense::UnlessN) << keyword.name;
    EXPECT_EQ(flag.text, "") << keyword.name;
  }
  EXPECT_EQ(flags, 14);
  EXPECT_TRUE(absent.enterPrompt.on);
  EXPECT_TRUE(absent.newestOnTop.on);
  EXPECT_TRUE(absent.fileCopy.on);
  EXPECT_TRUE(absent.delFile.on);
  EXPECT_FALSE(absent.preview.on);
}

// A line counts for the first keyword it begins with: no keyword may begin
// with another, or a line of the longer one would count for the shorter.
TEST(ApplyLine, NoKeywordBeginsWithAnother) {
  for (const Keyword& a : keywordTable()) {
    for (const Keyword& b : keywordTable()) {
      if (&a == &b) continue;
      EXPECT_NE(std::string_view(b.name).substr(0, a.name.size()), a.name)
          << b.name << " begins with " << a.name;
    }
  }
}

TEST(ApplyLine, ABoxTypeTakesTheLastTwoCharacters) {
  EXPECT_EQ(fromLines({"BOXTYPE 1"}).boxType, " 1");
  EXPECT_EQ(fromLines({"BOXTYPE 3C"}).boxType, "3C");
  EXPECT_EQ(fromLines({"boxtype uc"}).boxType, "UC");
  EXPECT_EQ(fromLines({"BOXTYPE"}).boxType, "PE");
}

TEST(ApplyLine, ANumberIsReadFromTheTextValue) {
  const struct {
    const char* line;
    float value;
  } cases[] = {
      {"TEXTCOLOUR 14", 14.0f}, {"TEXTCOLOUR  14", 14.0f}, {"TEXTCOLOUR 14 BRIGHT", 14.0f},
      {"TEXTCOLOUR=14", 0.0f},  {"TEXTCOLOUR 2.5", 2.5f},  {"TEXTCOLOUR 1 4", 1.0f},
      {"TEXTCOLOUR", 0.0f},     {"TEXTCOLOUR -1", -1.0f},  {"TEXTCOLOUR \t14", 14.0f},
      {"TEXTCOLOUR 1E2", 1.0f}, {"TEXTCOLOUR RED", 0.0f},  {"TEXTCOLOUR .5", 0.5f},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(fromLines({c.line}).textColour, c.value) << c.line;
  }
}

TEST(ApplyLine, EveryNumberKeywordReachesItsOwnField) {
  Settings s =
      fromLines({"TEXTCOLOUR 1", "DATECOLOUR 2", "BOXCOLOUR 3", "HEADERCOLOUR 4", "PRESSCOLOUR 5",
                 "ENTERCOLOUR 6", "DELENTRY 7", "DATEFORMAT 8", "YOURFORMAT 9"});
  EXPECT_EQ(s.textColour, 1);
  EXPECT_EQ(s.dateColour, 2);
  EXPECT_EQ(s.boxColour, 3);
  EXPECT_EQ(s.headerColour, 4);
  EXPECT_EQ(s.pressColour, 5);
  EXPECT_EQ(s.enterColour, 6);
  EXPECT_EQ(s.delEntry, 7);
  EXPECT_EQ(s.dateFormat, 8);
  EXPECT_EQ(s.yourFormat, 9);
}

TEST(ApplyLine, ATextIsEverythingAfterTheFirstSpace) {
  const struct {
    const char* line;
    std::string Settings::*field;
    const char* value;
  } cases[] = {
      {"DIVIDER ---", &Settings::divider, "---"},
      {"DIVIDER  ---", &Settings::divider, " ---"},
      {"DIVIDER", &Settings::divider, "DIVIDER"},
      {"DIVIDER=---", &Settings::divider, "DIVIDER=---"},
      {"FILENAME c:\\bbs\\news", &Settings::fileName, "C:\\BBS\\NEWS"},
      {"INFILENAME NEWS.TXT", &Settings::inFileName, "NEWS.TXT"},
      {"PATH C:\\BBS\\TXT", &Settings::path, "C:\\BBS\\TXT"},
      {"PATHNAME C:\\X", &Settings::path, "C:\\X"},
      {"REGTEXT Registered to  the board", &Settings::regText, "REGISTERED TO  THE BOARD"},
      {"BOXTOP \xc9\xcd\xbb", &Settings::boxTop, "\xc9\xcd\xbb"},
      {"BOXMID", &Settings::boxMid, "BOXMID"},
      {"BOXBTM \xc8\xbc", &Settings::boxBtm, "\xc8\xbc"},
      {"EDITOR edit /n", &Settings::editor, "EDIT /N"},
      {"EDITOR\tEDIT", &Settings::editor, "EDITOR\tEDIT"},
  };
  for (const auto& c : cases) {
    Settings s = fromLines({c.line});
    EXPECT_EQ(s.*c.field, c.value) << c.line;
  }
}

// A web address and the record's names keep the case they were written
// in; the line is still found by its upper-cased keyword, and a keyword
// alone on its line gives no value.
TEST(ApplyLine, SomeTextsKeepTheirCase) {
  const struct {
    const char* line;
    std::string Settings::*field;
    const char* value;
  } cases[] = {
      {"  feedurl https://bbs.example.org/News.htm  ", &Settings::feedUrl,
       "https://bbs.example.org/News.htm"},
      {"SAUCEAUTHOR Sysop Joe", &Settings::sauceAuthor, "Sysop Joe"},
      {"SauceGroup  iCE", &Settings::sauceGroup, " iCE"},
      {"feedurl", &Settings::feedUrl, ""},
      {"SAUCEGROUP", &Settings::sauceGroup, ""},
      {"REGTEXT Board News", &Settings::regText, "BOARD NEWS"},
  };
  for (const auto& c : cases) {
    Settings s;
    const std::string prepared = prepareLine(c.line);
    applyLine(s, prepared, trimmedLine(c.line));
    completeSettings(s, "");
    EXPECT_EQ(s.*c.field, c.value) << c.line;
  }
  // Without the line as written, the prepared one counts.
  EXPECT_EQ(fromLines({"FEEDURL http://x/a"}).feedUrl, "HTTP://X/A");
}

TEST(ApplyLine, CommentsAndUnknownLinesChangeNothing) {
  Settings s = fromLines({"TEXTCOLOUR 3", "   ; TEXTCOLOUR 9", ";TEXTCOLOUR 9", "NOTE ; X", "",
                          "    ", "\tTEXTCOLOUR 9", "X TEXTCOLOUR 9", "COLOUR 9"});
  EXPECT_EQ(s.textColour, 3);
  EXPECT_TRUE(s.divider.empty());
  EXPECT_TRUE(s.path.empty());
}

TEST(ApplyLine, ALaterLineForTheSameKeywordWins) {
  Settings s = fromLines({"TEXTCOLOUR 14", "DIVIDER ---", "TEXTCOLOUR 3", "DIVIDER ==="});
  EXPECT_EQ(s.textColour, 3);
  EXPECT_EQ(s.divider, "===");
}

TEST(CompleteSettings, TheHomeDirectoryGoesInFrontOfTheNewsFileName) {
  const struct {
    const char* line;
    const char* home;
    const char* newsFileName;
  } cases[] = {
      {"INFILENAME NEWS.TXT", "C:\\BBS\\", "C:\\BBS\\NEWS.TXT"},
      {"INFILENAME D:\\NEWS.TXT", "C:\\BBS\\", "C:\\BBS\\D:\\NEWS.TXT"},
      {"TEXTCOLOUR 1", "C:\\BBS\\", "C:\\BBS\\"},
      {"INFILENAME", "C:\\BBS\\", "C:\\BBS\\INFILENAME"},
      {"INFILENAME NEWS.TXT", "", "NEWS.TXT"},
  };
  for (const auto& c : cases) {
    Settings s = fromLines({c.line});
    completeSettings(s, c.home);
    EXPECT_EQ(s.newsFileName, c.newsFileName) << c.line;
    EXPECT_EQ(s.inFileName, fromLines({c.line}).inFileName) << "as read: " << c.line;
  }
}

// The archive lies in the home directory, as the news file does; a line
// that names no file keeps no archive and stops the rewrite, so that what
// was to be archived stays in the news file.
TEST(CompleteSettings, TheArchiveIsInTheHomeDirectoryAndOnlyWithARewrite) {
  const struct {
    std::vector<std::string> lines;
    const char* archiveFileName;
    bool rewrites;
    bool archives;
  } cases[] = {
      {{"ARCHIVE OLDNEWS.TXT", "DELENTRY 100"}, "C:\\BBS\\OLDNEWS.TXT", true, true},
      {{"ARCHIVE OLDNEWS.TXT", "EXPIREDAYS 30"}, "C:\\BBS\\OLDNEWS.TXT", true, true},
      {{"ARCHIVE OLDNEWS.TXT", "DELENTRY 100", "DELFILE N"}, "C:\\BBS\\OLDNEWS.TXT", false, false},
      {{"ARCHIVE OLDNEWS.TXT"}, "C:\\BBS\\OLDNEWS.TXT", false, false},
      {{"DELENTRY 100"}, "", true, false},
      {{"ARCHIVE", "DELENTRY 100"}, "", false, false},
      {{"ARCHIVE \t", "EXPIREDAYS 3"}, "", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.front());
    Settings s = fromLines(c.lines);
    completeSettings(s, "C:\\BBS\\");
    EXPECT_EQ(s.archiveFileName, c.archiveFileName);
    EXPECT_EQ(rewritesNews(s), c.rewrites);
    EXPECT_EQ(archivesEntries(s), c.archives);
  }
}

// EXPIREDAYS counts whole days; what counts none leaves DELENTRY to decide.
TEST(ExpireDayCount, IsTheWholePartOfADayCountOfOneOrMore) {
  const struct {
    const char* line;
    long long days;
  } cases[] = {
      {"EXPIREDAYS 30", 30},
      {"EXPIREDAYS 1", 1},
      {"EXPIREDAYS 2.9", 2},
      {"EXPIREDAYS 0", 0},
      {"EXPIREDAYS .5", 0},
      {"EXPIREDAYS -3", 0},
      {"EXPIREDAYS THIRTY", 0},
      {"EXPIREDAYS 99999", 99999},
      {"EXPIREDAYS 1000000", kMostExpireDays},
      {"EXPIREDAYS 1234567890123456789012345678901234567890", kMostExpireDays},
      {"EXPIREDAYS -1234567890123456789012345678901234567890", 0},
      {"TEXTCOLOUR 1", 0},
  };
  for (const auto& c : cases) {
    Settings s = fromLines({c.line});
    EXPECT_EQ(expireDayCount(s), c.days) << c.line;
    EXPECT_EQ(expiryOn(s), c.days > 0) << c.line;
  }
  Settings nan;
  nan.expireDays = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(expireDayCount(nan), 0);
}

TEST(CompleteSettings, RegTextAloneOrEmptyAsksForNoExtraLine) {
  for (const char* line : {"REGTEXT", "REGTEXT ", "  regtext  ", "TEXTCOLOUR 1"}) {
    EXPECT_FALSE(wantsRegTextLine(fromLines({line}))) << line;
  }
  EXPECT_TRUE(wantsRegTextLine(fromLines({"REGTEXT {00140}"})));
}

TEST(CompleteCustomBox, UserBoxesTakeTheirPiecesFromTheThreeLines) {
  Settings s =
      fromLines({"BOXTYPE U", "BOXTOP \xc9\xcd\xbb", "BOXMID \xba \xba", "BOXBTM \xc8\xbc"});
  completeCustomBox(s);
  EXPECT_EQ(s.customBox.topLeft, "\xc9");
  EXPECT_EQ(s.customBox.topFill, std::string(80, '\xcd'));
  EXPECT_EQ(s.customBox.topRight, "\xbb");
  EXPECT_EQ(s.customBox.bottomLeft, "\xc8");
  EXPECT_EQ(s.customBox.bottomRight, "\xbc");
  EXPECT_EQ(s.customBox.leftSide, "\xba");
  EXPECT_EQ(s.customBox.rightSide, "\xba");
}

TEST(CompleteCustomBox, EdgeCasesOfTheBoxLines) {
  // BOXMID alone gives spaces at both sides; no BOXMID at all gives none.
  Settings alone = fromLines({"BOXTYPE TC", "BOXMID"});
  completeCustomBox(alone);
  EXPECT_EQ(alone.customBox.leftSide, " ");
  EXPECT_EQ(alone.customBox.rightSide, " ");
  EXPECT_EQ(alone.boxMid, "BOXMID");  // as read

  Settings none = fromLines({"BOXTYPE UC", "BOXTOP *"});
  completeCustomBox(none);
  EXPECT_EQ(none.customBox.leftSide, "");
  EXPECT_EQ(none.customBox.rightSide, "");
  EXPECT_EQ(none.customBox.bottomLeft, "");
  EXPECT_EQ(none.customBox.bottomRight, "");
  // One character serves both corners; with no second one the edge is blank.
  EXPECT_EQ(none.customBox.topLeft, "*");
  EXPECT_EQ(none.customBox.topRight, "*");
  EXPECT_EQ(none.customBox.topFill, std::string(80, ' '));

  Settings empty = fromLines({"BOXTYPE U"});
  completeCustomBox(empty);
  EXPECT_EQ(empty.customBox.topFill, std::string(80, ' '));
  EXPECT_EQ(empty.customBox.topLeft, "");
}

TEST(CompleteCustomBox, OtherBoxTypesLeaveItEmpty) {
  for (const char* type : {"BOXTYPE 1", "BOXTYPE 3C", "BOXTYPE X", "BOXTYPE", "BOXTYPE CU"}) {
    Settings s = fromLines({type, "BOXTOP ABC", "BOXMID DEF", "BOXBTM GHI"});
    completeCustomBox(s);
    EXPECT_TRUE(s.customBox.topLeft.empty()) << type;
    EXPECT_TRUE(s.customBox.topFill.empty()) << type;
    EXPECT_TRUE(s.customBox.leftSide.empty()) << type;
  }
}

TEST(BoxTypeLetter, TrimsAndDropsTheCentringLetter) {
  bool centred = false;
  EXPECT_EQ(boxTypeLetter(" 1", &centred), "1");
  EXPECT_FALSE(centred);
  EXPECT_EQ(boxTypeLetter("3C", &centred), "3");
  EXPECT_TRUE(centred);
  EXPECT_EQ(boxTypeLetter("UC", &centred), "U");
  EXPECT_TRUE(centred);
  EXPECT_EQ(boxTypeLetter("", &centred), "");
  EXPECT_FALSE(centred);
}

}  // namespace
}  // namespace gazetron
