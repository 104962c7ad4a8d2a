// Whole-file checks of the bulletin. Every directory under tests/golden is
// one board: its GAZETRON.CFG and NEWS.TXT go into a fresh TestBoard, the
// program runs once, and what the run leaves in the board must equal the
// checked-in files byte for byte:
//   NEWS.ANS, NEWS.ASC   the two bulletins; a run that leaves none (a fatal
//                        error on a board without earlier bulletins) has
//                        neither;
//   NEWS.HTM, NEWS.UTF   the web page and the UTF-8 bulletin, for a board
//                        that asks for them;
//   NEWS.XML             the feed, for a board that asks for it;
//   NEWS-AFTER.TXT       the news file after the run; without it the news
//                        file must be left exactly as it was;
//   gazetron.err         the error log; without it no log may be written;
//   SCREEN.TXT           when present, the console's last screen (25 rows,
//                        trailing blanks dropped, each row ended by CR LF);
//   EXIT.TXT             the exit status ("status 2") and the lines on the
//                        error stream, one a line; without it the run must
//                        end with status 0 and say nothing there.
// No other file may be left in the board.
//
// GAZETRON_UPDATE_GOLDEN=1 makes the test write what the run produced into
// the case directories instead of comparing (tests/golden/README.md).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_board.h"

namespace gazetron::testing {
namespace {

namespace fs = std::filesystem;

const char* const kInputs[] = {"GAZETRON.CFG", "NEWS.TXT"};
const char* const kOutputs[] = {"NEWS.ANS", "NEWS.ASC", "NEWS.HTM", "NEWS.UTF", "NEWS.XML"};
constexpr const char* kNewsAfter = "NEWS-AFTER.TXT";
constexpr const char* kErrorLog = "gazetron.err";
constexpr const char* kScreen = "SCREEN.TXT";
constexpr const char* kExit = "EXIT.TXT";

std::string exitText(int status, const std::vector<std::string>& errors) {
  std::string text = "status " + std::to_string(status) + "\n";
  for (const auto& line : errors) text += line + "\n";
  return text;
}

fs::path goldenRoot() { return fs::path(GAZETRON_SOURCE_DIR) / "tests" / "golden"; }

std::vector<std::string> caseNames() {
  std::vector<std::string> names;
  std::error_code missing;
  for (const auto& entry : fs::directory_iterator(goldenRoot(), missing)) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool updating() {
  const char* flag = std::getenv("GAZETRON_UPDATE_GOLDEN");
  return flag != nullptr && std::string(flag) == "1";
}

std::vector<std::string> visibleLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::istringstream in(visible(bytes));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Both files rendered readably, from a few lines before the first
// difference to a few lines after it.
std::string readableDiff(const std::string& expected, const std::string& actual) {
  constexpr size_t kContext = 3;
  std::vector<std::string> want = visibleLines(expected);
  std::vector<std::string> got = visibleLines(actual);
  size_t first = 0;
  while (first < want.size() && first < got.size() && want[first] == got[first]) ++first;
  size_t byte = 0;
  while (byte < expected.size() && byte < actual.size() && expected[byte] == actual[byte]) ++byte;

  std::ostringstream out;
  out << "expected " << expected.size() << " bytes, got " << actual.size()
      << "; first difference at byte " << byte << ", line " << first + 1 << "\n";
  size_t from = first > kContext ? first - kContext : 0;
  size_t to = std::max(want.size(), got.size());
  to = std::min(to, first + kContext + 1);
  for (size_t i = from; i < to; ++i) {
    bool same = i < want.size() && i < got.size() && want[i] == got[i];
    if (same) {
      out << "  " << i + 1 << "  " << want[i] << "\n";
      continue;
    }
    if (i < want.size()) out << "- " << i + 1 << "  " << want[i] << "\n";
    if (i < got.size()) out << "+ " << i + 1 << "  " << got[i] << "\n";
  }
  out << "(- expected, + actual; ESC shown as \\e, CR LF as \\r\\n, other bytes as \\xNN)";
  return out.str();
}

void expectSameBytes(const std::string& what, const std::string& expected,
                     const std::string& actual) {
  if (expected == actual) return;
  ADD_FAILURE() << what << " differs:\n" << readableDiff(expected, actual);
}

std::string screenText(const ScreenConsole& screen) {
  std::string text;
  for (int row = 1; row <= 25; ++row) {
    std::string line = screen.rowText(row);
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + CRLF;
  }
  return text;
}

class GoldenTest : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenTest, BoardGivesTheCheckedInFiles) {
  const fs::path dir = goldenRoot() / GetParam();
  auto golden = [&dir](const std::string& name) { return (dir / name).string(); };

  TestBoard board;
  for (const char* input : kInputs) {
    ASSERT_TRUE(fileExists(golden(input))) << golden(input) << " is missing";
    board.writeHomeFile(input, readFile(golden(input)));
  }
  const std::string newsBefore = readFile(golden("NEWS.TXT"));
  const std::string exit = exitText(board.run(), board.process.errors);

  std::string newsAfter = board.readHomeFile("NEWS.TXT");
  bool logWritten = board.homeFileExists(kErrorLog);
  if (updating()) {
    for (const char* output : kOutputs) {
      fs::remove(golden(output));
      if (board.homeFileExists(output)) writeFile(golden(output), board.readHomeFile(output));
    }
    fs::remove(golden(kExit));
    if (exit != exitText(0, {})) writeFile(golden(kExit), exit);
    fs::remove(golden(kNewsAfter));
    if (newsAfter != newsBefore) writeFile(golden(kNewsAfter), newsAfter);
    fs::remove(golden(kErrorLog));
    if (logWritten) writeFile(golden(kErrorLog), board.readHomeFile(kErrorLog));
    if (fileExists(golden(kScreen))) writeFile(golden(kScreen), screenText(board.screen()));
    std::cout << "updated " << dir.string() << "\n";
    return;
  }

  ASSERT_TRUE(fileExists(golden("NEWS.ANS")) || fileExists(golden(kExit)))
      << golden("NEWS.ANS") << " is missing: make it with GAZETRON_UPDATE_GOLDEN=1, then review it";
  expectSameBytes("the exit status and the error stream",
                  fileExists(golden(kExit)) ? readFile(golden(kExit)) : exitText(0, {}), exit);
  std::set<std::string> expectedFiles = {"GAZETRON.CFG", "NEWS.TXT"};
  for (const char* output : kOutputs) {
    if (!fileExists(golden(output))) continue;
    expectedFiles.insert(output);
    expectSameBytes(output, readFile(golden(output)), board.readHomeFile(output));
  }
  if (fileExists(golden(kNewsAfter))) {
    expectSameBytes("NEWS.TXT after the run", readFile(golden(kNewsAfter)), newsAfter);
  } else {
    expectSameBytes("NEWS.TXT (no rewrite expected)", newsBefore, newsAfter);
  }
  if (fileExists(golden(kErrorLog))) {
    expectedFiles.insert(kErrorLog);
    expectSameBytes(kErrorLog, readFile(golden(kErrorLog)), board.readHomeFile(kErrorLog));
  }
  if (fileExists(golden(kScreen))) {
    expectSameBytes("the last screen", readFile(golden(kScreen)), screenText(board.screen()));
  }
  std::vector<std::string> files = board.homeFiles();
  std::set<std::string> left(files.begin(), files.end());
  EXPECT_EQ(left, expectedFiles) << "files left in the board";
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenTest, ::testing::ValuesIn(caseNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

}  // namespace
}  // namespace gazetron::testing
