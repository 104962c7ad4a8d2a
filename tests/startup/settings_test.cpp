// The configuration reader: how a line is prepared, which keyword takes it,
// the four value rules, and what is completed after the last line.
#include "startup/settings.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "bulletin/run_context.h"
#include "support/test_board.h"

namespace gazetron {
namespace {

using testing::FakeProcess;
using testing::FixedClock;
using testing::HostFileSystem;
using testing::HostNames;
using testing::RecordingCommandRunner;
using testing::TempDir;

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

TEST(ApplyLine, AFlagTakesTheLastCharacterOfTheLine) {
  const struct {
    const char* line;
    std::string Settings::*field;
    const char* value;
  } cases[] = {
      {"CLRSCREEN", &Settings::clrScreen, "N"},
      {"FILECOPY", &Settings::fileCopy, "Y"},
      {"ENTERPROMPT", &Settings::enterPrompt, "T"},
      {"PREVIEW", &Settings::preview, "W"},
      {"PREVIEW YES", &Settings::preview, "S"},
      {"preview y", &Settings::preview, "Y"},
      {"CLRSCREEN Y  ; clear the screen", &Settings::clrScreen, "N"},
      {"  NEWESTONTOP    N   ", &Settings::newestOnTop, "N"},
      {"DELLINEY", &Settings::delLine, "Y"},
      {"REVENTRYNUMBER Y", &Settings::revEntryNumber, "Y"},
      {"ENTRYNUMBER Y", &Settings::entryNumber, "Y"},
      {"ALTNEWS Y", &Settings::altNews, "Y"},
      {"DELFILE N", &Settings::delFile, "N"},
  };
  for (const auto& c : cases) {
    Settings s = fromLines({c.line});
    EXPECT_EQ(s.*c.field, c.value) << c.line;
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

// loadSettings on a real configuration file, with a home directory that
// need not exist on disk: only the file name matters to the completion.
class LoadSettingsTest : public ::testing::Test {
 protected:
  Settings load(const std::vector<std::string>& lines, const std::string& homeDir) {
    std::string bytes;
    for (const auto& line : lines) bytes += line + "\r\n";
    return loadBytes(bytes, homeDir);
  }

  Settings loadBytes(const std::string& bytes, const std::string& homeDir) {
    testing::writeFile(dir_.path() + "/GAZETRON.CFG", bytes);
    HostNames names(dir_.path());
    ScreenConsole screen;
    HostFileSystem files(names);
    FakeProcess process;
    FixedClock clock;
    RecordingCommandRunner commands(names);
    Platform platform{screen, files, process, clock, commands};
    RunContext ctx(platform);
    ctx.tables = buildFixedTables();
    ctx.HomeDir = homeDir;
    ctx.ConfigFilePath = dir_.path() + "/GAZETRON.CFG";
    loadSettings(ctx);
    EXPECT_EQ(screen.transcript(), "Reading config file\n");
    return ctx.settings;
  }

  TempDir dir_;
};

TEST_F(LoadSettingsTest, TheHomeDirectoryGoesInFrontOfTheNewsFileName) {
  EXPECT_EQ(load({"INFILENAME NEWS.TXT"}, "C:\\BBS\\").inFileName, "C:\\BBS\\NEWS.TXT");
  EXPECT_EQ(load({"INFILENAME D:\\NEWS.TXT"}, "C:\\BBS\\").inFileName, "C:\\BBS\\D:\\NEWS.TXT");
  EXPECT_EQ(load({"TEXTCOLOUR 1"}, "C:\\BBS\\").inFileName, "C:\\BBS\\");
  EXPECT_EQ(load({"INFILENAME"}, "C:\\BBS\\").inFileName, "C:\\BBS\\INFILENAME");
}

TEST_F(LoadSettingsTest, TheRegTextLineIsConvertedWithTheTextColour) {
  Settings s = load({"REGTEXT {0}Registered {01140}Board", "TEXTCOLOUR 11"}, "C:\\BBS\\");
  EXPECT_EQ(s.regText, ESC "[0m" ESC "[1;36mREGISTERED " ESC "[0m" ESC "[7;44m" ESC "[1;33mBOARD");
  EXPECT_EQ(s.regTextPlain, "REGISTERED BOARD");

  Settings codesOnly = load({"REGTEXT {00140}"}, "C:\\BBS\\");
  EXPECT_EQ(codesOnly.regText, ESC "[0m" ESC "[1;33m");
  EXPECT_EQ(codesOnly.regTextPlain, "");
}

TEST_F(LoadSettingsTest, RegTextAloneOrEmptyGivesNoExtraLine) {
  for (const char* line : {"REGTEXT", "REGTEXT ", "  regtext  "}) {
    Settings s = load({line}, "C:\\BBS\\");
    EXPECT_EQ(s.regText, "") << line;
    EXPECT_EQ(s.regTextPlain, "") << line;
  }
}

TEST_F(LoadSettingsTest, TheSwitchesFollowTheFlagsExactly) {
  Settings on = load({"ENTRYNUMBER Y", "REVENTRYNUMBER y"}, "C:\\BBS\\");
  EXPECT_TRUE(on.entryNumberOn);
  EXPECT_TRUE(on.reverseNumberOn);
  Settings off = load({"ENTRYNUMBER YES", "REVENTRYNUMBER"}, "C:\\BBS\\");
  EXPECT_FALSE(off.entryNumberOn);
  EXPECT_FALSE(off.reverseNumberOn);
}

TEST_F(LoadSettingsTest, AUserBoxIsCompleted) {
  Settings s = load({"BOXTYPE UC", "BOXMID", "BOXTOP \xc9\xcd\xbb"}, "C:\\BBS\\");
  EXPECT_EQ(s.boxMid, "   ");
  EXPECT_EQ(s.customBox.leftSide, " ");
  EXPECT_EQ(s.customBox.topFill, std::string(80, '\xcd'));
}

TEST_F(LoadSettingsTest, LinesEndingInLoneLineFeedsAreRead) {
  Settings s = load({"DIVIDER ---\nTEXTCOLOUR 5\nPATH X"}, "C:\\BBS\\");
  EXPECT_EQ(s.divider, "---");
  EXPECT_EQ(s.textColour, 5);
  EXPECT_EQ(s.path, "X");
}

TEST_F(LoadSettingsTest, AnyBytesAreReadWithoutHarm) {
  const std::string nines(40, '9');
  std::string bytes;
  bytes += std::string("TEXTCOLOUR \0\xff", 13) + "\r\n";
  bytes += std::string(100000, 'a') + "\r\n";
  bytes += "DIVIDER " + std::string(100000, '-') + "\r\n";
  bytes += "BOXTYPE U\rBOXTYPE 1\r\n";  // a CR alone does not end a line
  bytes += "BOXTOP \r\r\n";
  bytes += "DATECOLOUR -" + nines + "\r\n";
  bytes += "HEADERCOLOUR " + nines + "\r\n";
  bytes += "REGTEXT \x80\xff{0}\r\n";
  bytes += "TEXTCOLOUR " + nines;  // the last line has no line end
  Settings s = loadBytes(bytes, "C:\\BBS\\");
  EXPECT_EQ(s.divider, std::string(100000, '-'));
  EXPECT_EQ(s.boxType, " 1");
  EXPECT_EQ(s.boxTop, "\r");
  EXPECT_TRUE(s.customBox.topLeft.empty());
  EXPECT_EQ(s.dateColour, -std::numeric_limits<float>::infinity());
  EXPECT_EQ(s.headerColour, std::numeric_limits<float>::infinity());
  EXPECT_EQ(s.textColour, std::numeric_limits<float>::infinity());
  // REGTEXT is converted after the last line, whose text colour selects no
  // sequence.
  EXPECT_EQ(s.regText, "\x80\xff" ESC "[0m");
  EXPECT_EQ(s.regTextPlain, "\x80\xff");
}

}  // namespace
}  // namespace gazetron
