#include "bulletin/dual_writer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "format/html_bulletin.h"
#include "format/utf8_bulletin.h"
#include "platform/platform_error.h"
#include "support/escapes.h"

namespace gazetron {
namespace {

// What a replacement received and whether it was put in place. The page
// and the UTF-8 form are written from threads of their own, which the
// writer has joined before anything here is read.
struct Written {
  std::string bytes;
  bool committed = false;
  bool discarded = false;
  // Writes that may still go through; the next one fails as a full disk.
  std::atomic<long> writesLeft{-1};
};

class RecordingReplacement : public ReplacementFile {
 public:
  explicit RecordingReplacement(Written& into) : into_(into) {}
  void write(std::string_view bytes) override {
    if (into_.writesLeft.load() == 0) throw PlatformError(kDiskFull, "NEWS.HTM", "no space");
    if (into_.writesLeft.load() > 0) --into_.writesLeft;
    into_.bytes.append(bytes);
  }
  void overwrite(std::uint64_t offset, std::string_view bytes) override {
    into_.bytes.replace(static_cast<size_t>(offset), bytes.size(), bytes);
  }
  const std::string& name() const override { return name_; }
  void prepare() override {}
  void install() override {
    if (!into_.discarded) into_.committed = true;
  }
  bool undo() noexcept override { return true; }
  void settle() noexcept override {}
  std::string directory() const override { return {}; }
  void syncDirectory() noexcept override {}
  void discard() noexcept override {
    if (!into_.committed) into_.discarded = true;
  }

 private:
  Written& into_;
  std::string name_ = "NEWS";
};

struct Outputs {
  Written ansi, plain, html, utf8;
  DualWriter writer;
  Outputs() {
    writer.open(std::make_unique<RecordingReplacement>(ansi),
                std::make_unique<RecordingReplacement>(plain));
    writer.alsoWrite(std::make_unique<RecordingReplacement>(html), "News",
                     std::make_unique<RecordingReplacement>(utf8));
  }
};

// A bulletin of some megabytes, so that it goes to the other forms in many
// blocks: box rows, coloured text and a clear screen first.
std::string longBulletin() {
  std::string ansi = "\x02\x0C";
  for (int n = 0; n < 40000; ++n) {
    ansi += ESC "[1;34m  \xC9\xCD\xCD\xCD\xCD\xCD\xCD\xBB" CRLF;
    ansi += "  \xBA " ESC "[1;33mNews item " + std::to_string(n) + ESC "[1;34m \xBA" CRLF;
    ansi += ESC "[0mBody text of the entry, with <markup> & \"quotes\"." CRLF CRLF;
  }
  return ansi;
}

TEST(DualWriterTest, ThePageAndTheUtf8FormAreTheAnsiBulletinsOtherForms) {
  const std::string body = longBulletin();
  const std::string prompt = ESC "[1B" CRLF "Press <ENTER> to continue \x01" CRLF;
  Outputs out;
  // Written in pieces of every size, as the walk writes.
  for (size_t at = 0, piece = 1; at < body.size(); at += piece, piece = piece % 997 + 1) {
    out.writer.write(DualWriter::kAnsi, std::string_view(body).substr(at, piece));
  }
  out.writer.writeLine(DualWriter::kPlain, "plain");
  out.writer.endPage();
  out.writer.write(DualWriter::kAnsi, prompt);
  out.writer.close();

  EXPECT_TRUE(out.ansi.committed && out.plain.committed && out.html.committed &&
              out.utf8.committed);
  EXPECT_EQ(out.ansi.bytes, body + prompt);
  EXPECT_EQ(out.plain.bytes, "plain" CRLF);
  EXPECT_TRUE(out.html.bytes == htmlBulletin(body, "News")) << "the page, up to the prompt";
  EXPECT_TRUE(out.utf8.bytes == utf8Bulletin(body + prompt)) << "the UTF-8 form, all of it";
}

// A page that cannot be written stops the run: the failure comes out of a
// later write or of close, and nothing is put in place.
TEST(DualWriterTest, AFailedWriteOfAnotherFormComesOutAndPutsNothingInPlace) {
  const std::string body = longBulletin();
  for (long writes : {0L, 3L, 30L}) {
    Outputs out;
    out.html.writesLeft = writes;
    bool thrown = false;
    try {
      out.writer.write(DualWriter::kAnsi, body);
      out.writer.write(DualWriter::kAnsi, body);
      out.writer.close();
    } catch (const PlatformError& error) {
      thrown = true;
      EXPECT_EQ(error.dosText(), kDiskFull);
      // As the run does on its way out.
      out.writer.discard();
    }
    EXPECT_TRUE(thrown) << writes;
    for (const Written* file : {&out.ansi, &out.plain, &out.html, &out.utf8}) {
      EXPECT_FALSE(file->committed) << writes;
    }
    EXPECT_TRUE(out.html.discarded && out.utf8.discarded && out.ansi.discarded) << writes;
  }
}

// A run that stops midway (a fatal error, a signal) throws the new files
// away, whatever the other forms' threads are doing.
TEST(DualWriterTest, DiscardingMidwayPutsNothingInPlace) {
  const std::string body = longBulletin();
  Outputs out;
  out.writer.write(DualWriter::kAnsi, body);
  out.writer.discard();
  for (const Written* file : {&out.ansi, &out.plain, &out.html, &out.utf8}) {
    EXPECT_FALSE(file->committed);
    EXPECT_TRUE(file->discarded);
  }
}

}  // namespace
}  // namespace gazetron
