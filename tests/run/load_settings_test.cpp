// loadSettings on a configuration file: the reading screen, the lines
// taken, and what is completed after the last one.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "run/run_context.h"
#include "run/start_up.h"
#include "support/escapes.h"
#include "support/fake_platform.h"

namespace gazetron::testing {
namespace {

// loadSettings on a configuration file in memory, with a home directory
// that need not exist: only the file name matters to the completion. The
// file begins with the two names every configuration needs.
class LoadSettingsTest : public ::testing::Test {
 protected:
  Settings load(const std::vector<std::string>& lines, const std::string& homeDir) {
    std::string bytes;
    for (const auto& line : lines) bytes += line + "\r\n";
    return loadBytes(bytes, homeDir);
  }

  Settings loadBytes(const std::string& bytes, const std::string& homeDir) {
    FakePlatform fake;
    fake.files.write("GAZETRON.CFG", "FILENAME NEWS\r\nINFILENAME NEWS\r\n" + bytes);
    RunContext ctx(fake.platform());
    ctx.tables = buildFixedTables();
    ctx.homeDir = homeDir;
    ctx.configFilePath = "GAZETRON.CFG";
    loadSettings(ctx);
    EXPECT_EQ(fake.screen.transcript(), "Reading config file\n");
    regText = ctx.bulletin.regText;
    return ctx.settings;
  }

  // The head's REGTEXT line, as the last load left it.
  MarkedLine regText;
};

TEST_F(LoadSettingsTest, TheHomeDirectoryGoesInFrontOfTheNewsFileName) {
  EXPECT_EQ(load({"INFILENAME NEWS.TXT"}, "C:\\BBS\\").newsFileName, "C:\\BBS\\NEWS.TXT");
  EXPECT_EQ(load({"INFILENAME D:\\NEWS.TXT"}, "C:\\BBS\\").newsFileName, "C:\\BBS\\D:\\NEWS.TXT");
}

TEST_F(LoadSettingsTest, TheRegTextLineIsConvertedWithTheTextColour) {
  Settings s = load({"REGTEXT {0}Registered {01140}Board", "TEXTCOLOUR 11"}, "C:\\BBS\\");
  EXPECT_EQ(regText.ansi,
            ESC "[0m" ESC "[1;36mREGISTERED " ESC "[0m" ESC "[7;44m" ESC "[1;33mBOARD");
  EXPECT_EQ(regText.plain, "REGISTERED BOARD");
  EXPECT_EQ(s.regText, "{0}REGISTERED {01140}BOARD");

  load({"REGTEXT {00140}"}, "C:\\BBS\\");
  EXPECT_EQ(regText.ansi, ESC "[0m" ESC "[1;33m");
  EXPECT_EQ(regText.plain, "");
}

TEST_F(LoadSettingsTest, RegTextAloneOrEmptyGivesNoExtraLine) {
  for (const char* line : {"REGTEXT", "REGTEXT ", "  regtext  "}) {
    load({line}, "C:\\BBS\\");
    EXPECT_EQ(regText.ansi, "") << line;
    EXPECT_EQ(regText.plain, "") << line;
  }
}

TEST_F(LoadSettingsTest, TheSwitchesFollowTheFlagsExactly) {
  Settings on = load({"ENTRYNUMBER Y", "REVENTRYNUMBER y"}, "C:\\BBS\\");
  EXPECT_TRUE(on.entryNumberOn());
  EXPECT_TRUE(on.reverseNumberOn());
  Settings off = load({"ENTRYNUMBER YEAH", "REVENTRYNUMBER"}, "C:\\BBS\\");
  EXPECT_FALSE(off.entryNumberOn());
  EXPECT_FALSE(off.reverseNumberOn());
}

TEST_F(LoadSettingsTest, AUserBoxIsCompleted) {
  Settings s = load({"BOXTYPE UC", "BOXMID", "BOXTOP \xc9\xcd\xbb"}, "C:\\BBS\\");
  EXPECT_EQ(s.customBox.leftSide, " ");
  EXPECT_EQ(s.customBox.rightSide, " ");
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
  EXPECT_EQ(regText.ansi, "\x80\xff" ESC "[0m");
  EXPECT_EQ(regText.plain, "\x80\xff");
}

}  // namespace
}  // namespace gazetron::testing
