// The SAUCE record, read back field by field at the offsets of the
// published layout.
#include "format/sauce_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace gazetron {
namespace {

std::uint64_t littleEndian(const std::string& bytes, size_t at, int size) {
  std::uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i) {
    value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
  }
  return value;
}

TEST(SauceRecord, EveryFieldStandsWhereTheLayoutPutsIt) {
  SauceTally tally;
  tally.add("one\r\ntwo\r\n");
  tally.add("three");
  const std::string record = sauceRecord(
      {"  WELCOME TO THE BOARD  ", "Sysop Joe", "iCE", {1996, 3, 5}, SauceFields::FileType::Ansi},
      tally);
  ASSERT_EQ(record.size(), kSauceLength);
  EXPECT_EQ(record[0], '\x1A');
  const std::string r = record.substr(1);
  EXPECT_EQ(r.substr(0, 5), "SAUCE");
  EXPECT_EQ(r.substr(5, 2), "00");
  EXPECT_EQ(r.substr(7, 35), "WELCOME TO THE BOARD" + std::string(15, ' '));
  EXPECT_EQ(r.substr(42, 20), "Sysop Joe" + std::string(11, ' '));
  EXPECT_EQ(r.substr(62, 20), "iCE" + std::string(17, ' '));
  EXPECT_EQ(r.substr(82, 8), "19960305");
  EXPECT_EQ(littleEndian(r, 90, 4), 15u);
  EXPECT_EQ(r[94], 1);  // character data
  EXPECT_EQ(r[95], 1);  // ANSi
  EXPECT_EQ(littleEndian(r, 96, 2), 80u);
  EXPECT_EQ(littleEndian(r, 98, 2), 3u);
  EXPECT_EQ(littleEndian(r, 100, 4), 0u);
  EXPECT_EQ(r[104], 0);  // comments
  EXPECT_EQ(r[105], 0);  // flags: blinking, no spacing or aspect asked for
  EXPECT_EQ(r.substr(106, 22), std::string("IBM VGA") + std::string(15, '\0'));
}

TEST(SauceRecord, FieldsAreCutAndKeptToTheirBounds) {
  SauceTally tally;
  tally.add(std::string(70000, '\n'));
  const std::string r = sauceRecord({std::string(40, 'T'),
                                     "A\x1A\x1B"
                                     "B" +
                                         std::string(30, 'x'),
                                     "",
                                     {123456, 13, 99},
                                     SauceFields::FileType::Ascii},
                                    tally)
                            .substr(1);
  EXPECT_EQ(r.substr(7, 35), std::string(35, 'T'));
  EXPECT_EQ(r.substr(42, 20), "A  B" + std::string(16, 'x'));
  EXPECT_EQ(r.substr(62, 20), std::string(20, ' '));
  EXPECT_EQ(r.substr(82, 8), "99991399");
  EXPECT_EQ(r[95], 0);                        // ASCII
  EXPECT_EQ(littleEndian(r, 98, 2), 65535u);  // lines, as many as the field holds
  EXPECT_EQ(littleEndian(r, 90, 4), 70000u);
}

TEST(SauceTally, CountsLinesAsAViewerShowsThem) {
  const struct {
    const char* bytes;
    std::uint64_t lines;
  } cases[] = {{"", 0}, {"\r\n", 1}, {"a", 1}, {"a\r\nb", 2}, {"a\r\nb\r\n", 2}, {"\r\n\r\n", 2}};
  for (const auto& c : cases) {
    SauceTally tally;
    tally.add(c.bytes);
    EXPECT_EQ(tally.lines(), c.lines) << c.bytes;
  }
}

}  // namespace
}  // namespace gazetron
