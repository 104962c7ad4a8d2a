// The SAUCE record through the program: read back from the bulletins by a
// parser of the published layout written here (not the program's writer),
// by ansilove's own reader (`ansilove -s`), and by ansilove's drawing,
// which leaves a record it knows out of the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "binary/fault_board.h"

namespace gazetron::testing {
namespace {

// The record's fields, as the layout has them: 128 bytes at the end of the
// file, after the byte 0x1A.
struct Sauce {
  std::string id, version, title, author, group, date;
  std::uint32_t fileSize = 0;
  int dataType = 0, fileType = 0;
  int tInfo1 = 0, tInfo2 = 0, tInfo3 = 0, tInfo4 = 0;
  int comments = 0, flags = 0;
  std::string tInfoS;
  bool endOfFileByte = false;
};

Sauce readSauce(const std::string& file) {
  Sauce s;
  if (file.size() < 129) return s;
  const std::string r = file.substr(file.size() - 128);
  auto number = [&r](size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
      value = value << 8 | static_cast<unsigned char>(r[at + static_cast<size_t>(i)]);
    }
    return value;
  };
  s.endOfFileByte = file[file.size() - 129] == '\x1A';
  s.id = r.substr(0, 5);
  s.version = r.substr(5, 2);
  s.title = r.substr(7, 35);
  s.author = r.substr(42, 20);
  s.group = r.substr(62, 20);
  s.date = r.substr(82, 8);
  s.fileSize = number(90, 4);
  s.dataType = static_cast<unsigned char>(r[94]);
  s.fileType = static_cast<unsigned char>(r[95]);
  s.tInfo1 = static_cast<int>(number(96, 2));
  s.tInfo2 = static_cast<int>(number(98, 2));
  s.tInfo3 = static_cast<int>(number(100, 2));
  s.tInfo4 = static_cast<int>(number(102, 2));
  s.comments = static_cast<unsigned char>(r[104]);
  s.flags = static_cast<unsigned char>(r[105]);
  s.tInfoS = r.substr(106, 22);
  return s;
}

std::string padded(const std::string& text, size_t width) {
  return text + std::string(width - text.size(), ' ');
}

// What `ansilove -s` prints for a field, blanks at its end left out.
std::string ansiloveField(const std::string& report, const std::string& field) {
  const std::string label = field + ": ";
  for (size_t at = 0; at < report.size();) {
    size_t end = report.find('\n', at);
    if (end == std::string::npos) end = report.size();
    std::string line = report.substr(at, end - at);
    at = end + 1;
    if (line.rfind(label, 0) != 0) continue;
    line.erase(0, label.size());
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
  }
  return "(none)";
}

TEST(SauceThroughTheBinary, BothBulletinsEndWithARecordThatToolsRead) {
  FaultBoard board;
  board.writeConfig({{"SAUCERECORD", "Y"}, {"SAUCEAUTHOR", "Sysop Joe"}, {"SAUCEGROUP", "iCE"}});
  FaultBoard::Result result = board.run();
  ASSERT_EQ(result.status, 0) << result.errors;
  // The date of the run, as the log's summary line names it.
  const size_t stamp = result.log.rfind("GAZETRON ");
  ASSERT_NE(stamp, std::string::npos) << result.log;
  std::string today = result.log.substr(stamp + 9, 10);
  today.erase(7, 1).erase(4, 1);

  const struct {
    const char* name;
    int fileType;
    const char* typeName;
  } files[] = {{"NEWS.ANS", 1, "1"}, {"NEWS.ASC", 0, "0"}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const std::string bytes = readFile(board.work + "/" + f.name);
    const Sauce s = readSauce(bytes);
    const std::string data = bytes.substr(0, bytes.size() - 129);
    EXPECT_TRUE(s.endOfFileByte);
    EXPECT_EQ(s.id, "SAUCE");
    EXPECT_EQ(s.version, "00");
    EXPECT_EQ(s.title, "WELCOME TO THE  EXAMPLE BOARD  NEWS");  // 35 of REGTEXT's 36
    EXPECT_EQ(s.author, padded("Sysop Joe", 20));
    EXPECT_EQ(s.group, padded("iCE", 20));
    EXPECT_EQ(s.date, today);
    EXPECT_EQ(s.fileSize, data.size());
    EXPECT_EQ(s.dataType, 1);
    EXPECT_EQ(s.fileType, f.fileType);
    EXPECT_EQ(s.tInfo1, 80);
    EXPECT_EQ(s.tInfo2, static_cast<int>(std::count(data.begin(), data.end(), '\n')));
    EXPECT_EQ(s.tInfo3, 0);
    EXPECT_EQ(s.tInfo4, 0);
    EXPECT_EQ(s.comments, 0);
    EXPECT_EQ(s.flags, 0);
    EXPECT_EQ(s.tInfoS, std::string("IBM VGA") + std::string(15, '\0'));
    EXPECT_EQ(data.find('\x1A'), std::string::npos) << "the data holds no end-of-file byte";
    // The copies in PATH are the bulletins, record and all.
    EXPECT_EQ(readFile(board.work + "/bbs/txt/" + f.name), bytes);

    if (shell("command -v ansilove >/dev/null 2>&1") != 0) continue;
    const std::string file = board.work + "/" + f.name;
    const std::string report = board.path("sauce.txt");
    ASSERT_EQ(shell("ansilove -s " + shellQuoted(file) + " >" + shellQuoted(report) + " 2>&1"), 0);
    const std::string said = readFile(report);
    EXPECT_EQ(ansiloveField(said, "Id"), "SAUCE v00") << said;
    EXPECT_EQ(ansiloveField(said, "Title"), "WELCOME TO THE  EXAMPLE BOARD  NEWS") << said;
    EXPECT_EQ(ansiloveField(said, "Author"), "Sysop Joe") << said;
    EXPECT_EQ(ansiloveField(said, "Group"), "iCE") << said;
    EXPECT_EQ(ansiloveField(said, "Date"), today) << said;
    EXPECT_EQ(ansiloveField(said, "Datatype"), "1") << said;
    EXPECT_EQ(ansiloveField(said, "Filetype"), f.typeName) << said;
    EXPECT_EQ(ansiloveField(said, "Tinfo1"), "80") << said;
    EXPECT_EQ(ansiloveField(said, "Tinfo2"), std::to_string(s.tInfo2)) << said;
    EXPECT_EQ(ansiloveField(said, "Tinfos"), "IBM VGA") << said;
    // Drawn, with the record and without it: one picture.
    const std::string bare = board.path("bare.ans");
    writeFile(bare, data);
    ASSERT_EQ(shell("ansilove -q -o " + shellQuoted(board.path("with.png")) + " " +
                    shellQuoted(file) + " && ansilove -q -o " +
                    shellQuoted(board.path("without.png")) + " " + shellQuoted(bare)),
              0);
    EXPECT_TRUE(readFile(board.path("with.png")) == readFile(board.path("without.png")))
        << "ansilove draws the record as text";
  }
  if (shell("command -v ansilove >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "ansilove is missing: the record was read by this test's parser only "
                    "(scripts/test.sh installs ansilove)";
  }
}

// The other forms of the bulletin and a board without the switch have no
// record: every byte of them as before.
TEST(SauceThroughTheBinary, TheOtherFormsAndABoardWithoutItHaveNone) {
  FaultBoard plain;
  plain.writeConfig();
  ASSERT_EQ(plain.run().status, 0);
  FaultBoard signed_;
  signed_.writeConfig({{"SAUCERECORD", "Y"}});
  ASSERT_EQ(signed_.run().status, 0);
  for (const char* name : {"NEWS.HTM", "NEWS.UTF"}) {
    EXPECT_TRUE(readFile(plain.work + "/" + name) == readFile(signed_.work + "/" + name)) << name;
  }
  for (const char* name : {"NEWS.ANS", "NEWS.ASC"}) {
    const std::string without = readFile(plain.work + "/" + name);
    const std::string with = readFile(signed_.work + "/" + name);
    EXPECT_EQ(without.find("SAUCE00"), std::string::npos) << name;
    ASSERT_EQ(with.size(), without.size() + 129) << name;
    EXPECT_TRUE(with.substr(0, without.size()) == without) << name;
  }
}

}  // namespace
}  // namespace gazetron::testing
