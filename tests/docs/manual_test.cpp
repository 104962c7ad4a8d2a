// The manual pages are checked against the program itself: gazetron.cfg(5)
// lists every keyword of the reader's table, in the table's order and with
// its kind, and shows the example board's GAZETRON.CFG as it is shipped,
// and gazetron(1) quotes the fixed texts of the screens the run ends on.
// So neither page can fall behind the code.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "format/colour_markup.h"
#include "format/entry_date.h"
#include "platform/platform_error.h"
#include "run/run_context.h"
#include "settings/settings.h"

namespace gazetron {
namespace {

std::string sourceFile(const std::string& path) {
  std::ifstream in(std::string(GAZETRON_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string manualPage(const std::string& name) { return sourceFile("man/" + name); }

// The page's text with the roff escapes it uses for plain characters turned
// back into those characters and font changes dropped.
std::string plainText(const std::string& page) {
  static const std::pair<const char*, const char*> kEscapes[] = {
      {"\\-", "-"}, {"\\(rs", "\\"}, {"\\(aq", "'"}, {"\\(dq", "\""}, {"\\ ", " "},
      {"\\&", ""},  {"\\fB", ""},    {"\\fI", ""},   {"\\fR", ""},    {"\\fP", ""},
  };
  std::string text = page;
  for (const auto& [escape, plain] : kEscapes) {
    std::string replaced;
    size_t at = 0;
    for (size_t found; (found = text.find(escape, at)) != std::string::npos;) {
      replaced.append(text, at, found - at).append(plain);
      at = found + std::string_view(escape).size();
    }
    replaced.append(text, at, std::string::npos);
    text = std::move(replaced);
  }
  return text;
}

const char* kindWord(ValueKind kind) {
  switch (kind) {
    case ValueKind::Flag:
      return "flag";
    case ValueKind::BoxType:
      return "type";
    case ValueKind::Number:
      return "number";
    case ValueKind::Text:
      return "text";
  }
  return "?";
}

// Each keyword is introduced in the KEYWORDS section by a tag line
//   .BI "NAME " kind
// and given here as "NAME kind".
std::vector<std::string> documentedKeywords(const std::string& page) {
  std::vector<std::string> keywords;
  std::istringstream lines(page);
  std::string line;
  bool inSection = false;
  while (std::getline(lines, line)) {
    if (line.rfind(".SH", 0) == 0) inSection = line == ".SH KEYWORDS";
    if (!inSection || line.rfind(".BI \"", 0) != 0) continue;
    size_t nameEnd = line.find(" \" ", 5);
    if (nameEnd == std::string::npos) {
      keywords.push_back("malformed tag: " + line);
      continue;
    }
    keywords.push_back(line.substr(5, nameEnd - 5) + " " + line.substr(nameEnd + 3));
  }
  return keywords;
}

TEST(ManualPages, ConfigurationPageListsEveryKeywordInTableOrderWithItsKind) {
  std::string page = manualPage("gazetron.cfg.5");
  ASSERT_FALSE(page.empty()) << "man/gazetron.cfg.5 not found";
  std::vector<std::string> expected;
  for (const Keyword& keyword : keywordTable()) {
    expected.push_back(std::string(keyword.name) + " " + kindWord(keyword.kind));
  }
  EXPECT_EQ(documentedKeywords(page), expected);
}

// The lines between .EX and .EE in the page's EXAMPLE section, as text.
std::vector<std::string> exampleLines(const std::string& page) {
  std::vector<std::string> lines;
  std::istringstream in(plainText(page));
  std::string line;
  bool inSection = false;
  bool inExample = false;
  while (std::getline(in, line)) {
    if (line.rfind(".SH", 0) == 0) inSection = line == ".SH EXAMPLE";
    if (!inSection) continue;
    if (line == ".EX" || line == ".EE") {
      inExample = line == ".EX";
    } else if (inExample) {
      lines.push_back(line);
    }
  }
  return lines;
}

TEST(ManualPages, ConfigurationPageShowsTheExampleBoardsConfiguration) {
  std::string page = manualPage("gazetron.cfg.5");
  ASSERT_FALSE(page.empty()) << "man/gazetron.cfg.5 not found";
  std::string shipped = sourceFile("examples/board/GAZETRON.CFG");
  ASSERT_FALSE(shipped.empty()) << "examples/board/GAZETRON.CFG not found";
  std::vector<std::string> expected;
  std::istringstream in(shipped);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    expected.push_back(line);
  }
  EXPECT_EQ(exampleLines(page), expected);
}

TEST(ManualPages, CommandPageQuotesEveryEndingScreen) {
  std::string page = plainText(manualPage("gazetron.1"));
  ASSERT_FALSE(page.empty()) << "man/gazetron.1 not found";
  const std::string texts[] = {
      "Reading config file",
      "CFG file missing",
      "INPUT FILE",
      "FATAL ERROR",
      kColourErrorMessage,
      kDateScreenMessage,
      kDateLogMessage,
      "Finished",
      std::string("GAZETRON.EXE  Version ") + kVersion,
      std::string("GAZETRON V") + kVersion + " 11-Jan-1995",
      "Copying NEWS.A?? files to ALTNEWS.A??",
      kBadFileName,
      kFileNotFound,
      kPathNotFound,
      kPermissionDenied,
      kDiskFull,
      kDeviceError,
  };
  for (const std::string& text : texts) {
    EXPECT_NE(page.find(text), std::string::npos) << "gazetron(1) does not quote: " << text;
  }
}

}  // namespace
}  // namespace gazetron
