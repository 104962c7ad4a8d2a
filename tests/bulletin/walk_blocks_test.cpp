// The walk over a news file read in blocks: whatever the block size, both
// orders write the same bulletins and drop the same lines, so a board whose
// entries straddle the blocks of a large file gets what a small one gets.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "bulletin/bulletin.h"
#include "bulletin/feed_form.h"
#include "bulletin/walk.h"
#include "format/colour_markup.h"
#include "format/entry_box.h"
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

// A headline and a body line much longer than a block, with codes, go out a
// piece at a time: they read as the conversions of the whole lines make
// them, in their boxes and on their own, and the feed has their whole
// plain forms.
TEST(WalkInBlocks, LongLinesGoOutAsTheirWholeForms) {
  std::string headline;
  std::string body;
  for (int n = 0; headline.size() < 100000; ++n) {
    headline += "Head {01140}" + std::to_string(n) + "{0} and more ";
    body += "Body {00112}" + std::to_string(n) + "{0} text {07231}x{0}";
  }
  FakePlatform fake;
  const Settings settings =
      settingsFrom({"DATEFORMAT 2", "YOURFORMAT 1", "DIVIDER ---", "BOXTYPE 6", "ENTRYNUMBER Y",
                    "HEADERCOLOUR 14", "TEXTCOLOUR 3"});
  const FixedTables tables = buildFixedTables();
  const std::string errorFilePath;
  Bulletin bulletin{fake.platform(), settings, tables, errorFilePath};
  fake.files.write("NEWS.TXT", "15-03-96\r\n" + headline + "\r\n" + body + "\r\n---\r\n");
  ASSERT_TRUE(bulletin.news.open(fake.files, "NEWS.TXT", {"---", false, false, 4096}));
  bulletin.out.open(fake.files.openReplacement("NEWS.ANS", Keep::Nothing),
                    fake.files.openReplacement("NEWS.ASC", Keep::Nothing));
  bulletin.out.alsoWriteFeed(
      std::make_unique<FeedForm>(fake.files.openReplacement("NEWS.XML", Keep::Nothing),
                                 FeedHead{"News", "Sysop", "", "NEWS"}, fake.clock));
  ASSERT_TRUE(walk(bulletin, WalkOrder::NewestFirst));

  const ColourForms head = colourForms(tables, headline, settings.headerColour);
  const ColourForms text = colourForms(tables, body, settings.textColour);
  ASSERT_FALSE(head.error || text.error);
  const std::string date = "15-Mar-1996";
  const BoxRows rows = entryBoxRows(tables, boxStyle(tables, settings), date, head.ansi, head.plain,
                                    static_cast<long long>(date.size() + head.plain.size()) + 4, 1);
  const std::string ansi = fake.files.read("NEWS.ANS");
  const std::string plain = fake.files.read("NEWS.ASC");
  const std::string textColour(colourSequence(tables, settings.textColour));
  EXPECT_NE(ansi.find(rows.ansi[0] + "\r\n" + rows.ansi[1] + "\r\n" + rows.ansi[2] + "\r\n" +
                      textColour + text.ansi + "\r\n"),
            std::string::npos);
  EXPECT_NE(plain.find(rows.plain[0] + "\r\n" + rows.plain[1] + "\r\n" + rows.plain[2] + "\r\n" +
                       text.plain + "\r\n"),
            std::string::npos);
  const std::string feed = fake.files.read("NEWS.XML");
  // The feed's title leaves out the blanks at the headline's ends.
  EXPECT_NE(feed.find(head.plain.substr(0, head.plain.find_last_not_of(' ') + 1)),
            std::string::npos);
  EXPECT_NE(feed.find(text.plain), std::string::npos);
}

}  // namespace
}  // namespace gazetron::testing
