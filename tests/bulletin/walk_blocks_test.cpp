// The walk over a news file read in blocks: whatever the block size, both
// orders write the same bulletins and drop the same lines, so a board whose
// entries straddle the blocks of a large file gets what a small one gets.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "bulletin/bulletin.h"
#include "bulletin/walk.h"
#include "support/fake_platform.h"
#include "support/settings_for_tests.h"
#include "support/visible.h"

namespace gazetron::testing {
namespace {

// Entries of two to eight lines, a few of the oldest dated long ago, some with colour
// codes, some without a body, between dividers; a few empty lines too.
std::string mixedNews() {
  std::mt19937 random(1996);
  std::string bytes;
  for (int entry = 0; entry < 120; ++entry) {
    // The old ones among the first, so that both orders walk past some.
    bytes += entry < 30 && random() % 3 == 0 ? std::string("01-01-80\r\n") : std::string("1");
    if (bytes.back() == '1') bytes.append(std::to_string(entry % 9)).append("-03-96\r\n");
    bytes += "Headline {00114}" + std::to_string(entry) + "{0}\r\n";
    for (int line = static_cast<int>(random() % 7); line > 0; --line) {
      bytes +=
          random() % 3 == 0 ? "{01150}coded{0} body\r\n" : std::string(random() % 90, 'b') + "\r\n";
    }
    bytes += random() % 9 == 0 ? "\r\n---\r\n" : "---\r\n";
  }
  return bytes;
}

struct Walked {
  std::string ansi;
  std::string plain;
  std::string kept;
};

class StringOutput : public OutputFile {
 public:
  void write(std::string_view bytes) override { this->bytes.append(bytes); }
  void close() override {}
  std::string bytes;
};

Walked walkIn(WalkOrder order, size_t blockSize) {
  FakePlatform fake;
  const Settings settings = settingsFrom({"DATEFORMAT 2", "YOURFORMAT 1", "DELENTRY 100",
                                          "DIVIDER ---", "BOXTYPE 5", "ENTRYNUMBER Y"});
  const FixedTables tables = buildFixedTables();
  const std::string errorFilePath;
  Bulletin bulletin{fake.platform(), settings, tables, errorFilePath};
  fake.files.write("NEWS.TXT", mixedNews());
  EXPECT_TRUE(bulletin.news.open(fake.files, "NEWS.TXT", {"---", false, false, blockSize}));
  bulletin.out.open(fake.files.openReplacement("NEWS.ANS", Keep::Nothing),
                    fake.files.openReplacement("NEWS.ASC", Keep::Nothing));
  EXPECT_TRUE(walk(bulletin, order));
  StringOutput kept;
  bulletin.news.copyKept(kept, "\r\n");
  return {fake.files.read("NEWS.ANS"), fake.files.read("NEWS.ASC"), kept.bytes};
}

TEST(WalkInBlocks, AnyBlockSizeGivesTheSameBulletinsAndDropsTheSameLines) {
  for (WalkOrder order : {WalkOrder::NewestFirst, WalkOrder::OldestFirst}) {
    const Walked whole = walkIn(order, kNewsBlockSize);
    ASSERT_GT(whole.plain.size(), 1000u);
    ASSERT_LT(whole.kept.size(), mixedNews().size()) << "an entry expires";
    for (size_t blockSize : {size_t{1}, size_t{13}, size_t{100}, size_t{4096}}) {
      const Walked blocks = walkIn(order, blockSize);
      const std::string what = std::string(order == WalkOrder::NewestFirst ? "newest" : "oldest") +
                               " first, blocks of " + std::to_string(blockSize);
      EXPECT_EQ(blocks.ansi, whole.ansi) << what;
      EXPECT_EQ(blocks.plain, whole.plain) << what;
      EXPECT_EQ(blocks.kept, whole.kept) << what;
    }
  }
}

}  // namespace
}  // namespace gazetron::testing
