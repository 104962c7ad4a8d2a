// The news file as a run reads it: the lines, whichever way and in
// whatever blocks they are read; the counts taken as it opens; UTF-8 lines
// as code page 437; and the copy of the lines that stay.
#include "bulletin/news_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file_system_wrapper.h"
#include "support/memory_file_system.h"
#include "support/visible.h"

namespace gazetron::testing {
namespace {

class StringOutput : public OutputFile {
 public:
  void write(std::string_view bytes) override { this->bytes.append(bytes); }
  void close() override {}
  std::string bytes;
};

// The lines of `bytes` split the plain way.
std::vector<std::string> splitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t lf; (lf = bytes.find('\n', start)) != std::string::npos; start = lf + 1) {
    std::string line = bytes.substr(start, lf - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

class NewsFileTest : public ::testing::Test {
 protected:
  bool open(const std::string& bytes, NewsReading reading = {"---"}) {
    files_.write("NEWS.TXT", bytes);
    return news_.open(files_, "NEWS.TXT", reading);
  }
  std::string kept(std::string_view lineEnd = "\r\n") {
    StringOutput out;
    news_.copyKept(out, lineEnd);
    return out.bytes;
  }

  MemoryFileSystem files_;
  NewsFile news_;
};

TEST_F(NewsFileTest, ASingleLineEndIsOneEmptyLineAndNoBytesIsNoFile) {
  ASSERT_TRUE(open("\r\n"));
  EXPECT_EQ(news_.count(), 1);
  EXPECT_EQ(news_.line(1), "");
  EXPECT_FALSE(open(""));
  EXPECT_EQ(news_.count(), 0);
  EXPECT_EQ(news_.line(1), "");
}

TEST_F(NewsFileTest, LinesAreNumberedFromOneAndEmptyOutsideTheFile) {
  ASSERT_TRUE(open("one\r\ntwo\r\nthree"));
  ASSERT_EQ(news_.count(), 3);
  EXPECT_EQ(news_.line(1), "one");
  EXPECT_EQ(news_.line(3), "three");
  EXPECT_EQ(news_.line(0), "");
  EXPECT_EQ(news_.line(-5), "");
  EXPECT_EQ(news_.line(4), "");
  news_.close();
  EXPECT_EQ(news_.line(1), "");
}

// Lines cut by block ends, lines longer than a block, CRs that are not
// line ends, a last line with and without an end: read backward as a
// newest-first walk does, or forward as an oldest-first walk does, in
// blocks of any size, every line is the line a plain split gives.
TEST_F(NewsFileTest, EveryBlockSizeAndBothDirectionsGiveTheSameLines) {
  const std::string longLine(300, 'x');
  const std::string body = "15-03-96\r\nHEAD\r\n\r\n" + longLine + "\r\nlone\nA\rB\r\r\n\n---\r\n";
  for (const std::string& bytes : {body, body + "last", body + "last\r", std::string("\n"),
                                   std::string("x"), std::string("\n\n\n")}) {
    const std::vector<std::string> expected = splitLines(bytes);
    const long long count = static_cast<long long>(expected.size());
    for (size_t blockSize :
         {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{64}, kNewsBlockSize}) {
      const std::string what = visible(bytes) + " in blocks of " + std::to_string(blockSize);
      ASSERT_TRUE(open(bytes, {"---", false, false, blockSize})) << what;
      ASSERT_EQ(news_.count(), count) << what;

      news_.readFrom(NewsFile::Direction::Backward);
      for (long long n = count; n >= 1; --n) {
        EXPECT_EQ(news_.line(n), expected[n - 1]) << what << ", backward, line " << n;
        news_.forgetAfter(n + 1);
      }
      // Behind the walk, a line is read again.
      EXPECT_EQ(news_.line(count), expected[count - 1]) << what;

      news_.readFrom(NewsFile::Direction::Forward);
      for (long long n = 1; n <= count; ++n) {
        news_.forgetBefore(n - 1);
        EXPECT_EQ(news_.line(n), expected[n - 1]) << what << ", forward, line " << n;
      }
      EXPECT_EQ(news_.line(1), expected[0]) << what;
    }
  }
}

// How many bytes were read from the files opened through it.
class ReadCounting : public FileSystemWrapper {
 public:
  using FileSystemWrapper::FileSystemWrapper;
  std::unique_ptr<InputFile> openRead(const std::string& name) override {
    return std::make_unique<Counted>(target().openRead(name), bytesRead);
  }
  std::uint64_t bytesRead = 0;

 private:
  class Counted : public InputFile {
   public:
    Counted(std::unique_ptr<InputFile> file, std::uint64_t& read)
        : file_(std::move(file)), read_(read) {}
    const FileStamp& stamp() const override { return file_->stamp(); }
    size_t readAt(std::uint64_t offset, char* block, size_t size) override {
      const size_t got = file_->readAt(offset, block, size);
      read_ += got;
      return got;
    }

   private:
    std::unique_ptr<InputFile> file_;
    std::uint64_t& read_;
  };
};

// A news file of one block is read once, whichever way the walk goes: the
// walk takes the block the line count read.
TEST_F(NewsFileTest, ANewsFileOfOneBlockIsReadOnce) {
  std::string bytes;
  for (int entry = 1; entry <= 50; ++entry) {
    bytes += "15-03-96\r\nHeadline " + std::to_string(entry) + "\r\nBody\r\n---\r\n";
  }
  files_.write("NEWS.TXT", bytes);
  for (auto direction : {NewsFile::Direction::Backward, NewsFile::Direction::Forward}) {
    ReadCounting counting(files_);
    ASSERT_TRUE(news_.open(counting, "NEWS.TXT", {"---"}));
    news_.readFrom(direction);
    for (long long n = 1; n <= news_.count(); ++n) EXPECT_FALSE(news_.line(n).empty());
    EXPECT_EQ(counting.bytesRead, bytes.size());
  }
}

TEST_F(NewsFileTest, LoneLfEndsAreTheFilesStyleOnlyWhenEveryLineHasOne) {
  const struct {
    const char* bytes;
    bool loneLf;
  } cases[] = {
      {"a\nb\n", true}, {"a\nb", true}, {"a\r\nb\n", false}, {"a", false}, {"a\r\n", false},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(open(c.bytes));
    EXPECT_EQ(news_.endsLinesWithLoneLf(), c.loneLf) << visible(c.bytes);
  }
  // One CR LF among lone LFs, wherever it falls in the blocks and in the
  // words they are counted by; a CR elsewhere is no line end.
  std::string lines;
  for (int n = 0; n < 12; ++n) lines += std::string(static_cast<size_t>(n % 5), 'a') + "\n";
  for (size_t at = 0; at < lines.size(); ++at) {
    if (lines[at] != '\n') continue;
    std::string withCrLf = lines.substr(0, at) + "\r" + lines.substr(at);
    std::string withCr = lines.substr(0, at + 1) + "\rx" + lines.substr(at + 1);
    for (size_t blockSize : {size_t{9}, size_t{16}, kNewsBlockSize}) {
      ASSERT_TRUE(open(withCrLf, {"---", false, false, blockSize}));
      EXPECT_FALSE(news_.endsLinesWithLoneLf()) << visible(withCrLf) << " in " << blockSize;
      EXPECT_EQ(news_.count(), 12);
      ASSERT_TRUE(open(withCr, {"---", false, false, blockSize}));
      EXPECT_TRUE(news_.endsLinesWithLoneLf()) << visible(withCr) << " in " << blockSize;
    }
  }
}

TEST_F(NewsFileTest, DividerCountCountsLinesHoldingTheDividerText) {
  const struct {
    const char* divider;
    const char* bytes;
    long long count;
  } cases[] = {
      {"---", "01-01-96\r\nHEAD\r\nquoting --- here\r\n---\r\n----------\r\n--\r\n", 3},
      {"---", "a---b---c\r\n", 1},
      {"----", "---\r\n----\r\nxx----\r\n", 2},
      {"", "a\r\n\r\nb\r\n \r\n\r\n", 3},
      {" ---", "---\r\n ---\r\n  ---\r\n", 2},
      // UTF-8: counted on the lines as the walk sees them, dashes as "-"
      {"---", "caf\xC3\xA9\r\n\xE2\x80\x94--\r\n-\xE2\x80\x93-\r\n", 2},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(open(c.bytes, {c.divider, true}));
    EXPECT_EQ(news_.dividerCount(), c.count) << visible(c.bytes);
  }
}

TEST_F(NewsFileTest, KeepsEveryLineBeyondNineHundred) {
  std::string bytes;
  for (int n = 1; n <= 1500; ++n) bytes += "line " + std::to_string(n) + "\r\n";
  ASSERT_TRUE(open(bytes, {"line 1", true}));
  ASSERT_EQ(news_.count(), 1500);
  EXPECT_EQ(news_.line(900), "line 900");
  EXPECT_EQ(news_.line(901), "line 901");
  EXPECT_EQ(news_.line(1500), "line 1500");
  // "line 1", "line 10".."line 19", "line 100".."line 199", "line 1000".."line 1500"
  EXPECT_EQ(news_.dividerCount(), 1 + 10 + 100 + 501);
}

// The kept lines go out as the file has them, whatever order the ranges
// were dropped in; the operator's empty lines stay.
TEST_F(NewsFileTest, TheCopyLeavesOutDroppedRangesAndKeepsEmptyLines) {
  ASSERT_TRUE(open("1\r\n2\r\n\r\n4 \xCD\r\r\n5\r\n6\n7\r\n8"));
  news_.drop(7, 9);  // past the end: up to the last line
  news_.drop(1, 1);
  news_.drop(5, 5);
  news_.drop(0, 0);
  EXPECT_TRUE(news_.isDropped(8));
  EXPECT_FALSE(news_.isDropped(6));
  EXPECT_EQ(visible(kept()), visible("2\r\n\r\n4 \xCD\r\r\n6\r\n"));
  EXPECT_EQ(visible(kept("\n")), visible("2\n\n4 \xCD\r\n6\n"));
}

// A UTF-8 file: the walk sees code page 437, without the byte-order mark;
// the copy keeps the operator's bytes and the mark.
TEST_F(NewsFileTest, AUtf8FileReadsAsCp437AndIsCopiedAsWritten) {
  const std::string bytes =
      "\xEF\xBB\xBF"
      "15-03-96\r\n"
      "Caf\xC3\xA9 \xE2\x80\x93 \xE2\x80\x9Cquoted\xE2\x80\x9D\r\n"
      "a \xE2\x9C\x93 b \xE2\x9C\x93\r\n";
  ASSERT_TRUE(open(bytes, {"---", false, true}));
  EXPECT_TRUE(news_.encoding().utf8);
  EXPECT_TRUE(news_.encoding().byteOrderMark);
  EXPECT_EQ(news_.line(1), "15-03-96");
  EXPECT_EQ(visible(std::string(news_.line(2))), visible("Caf\x82 - \"quoted\""));
  EXPECT_EQ(news_.line(3), "a ? b ?");
  ASSERT_EQ(news_.unmapped().size(), 2u);
  EXPECT_EQ(news_.unmappedCount(), 2);
  EXPECT_EQ(news_.unmapped()[1].line, 3);
  EXPECT_EQ(news_.unmapped()[1].character.codePoint, U'\u2713');
  EXPECT_EQ(news_.unmapped()[1].character.index, 6u);

  EXPECT_EQ(kept(), bytes);
  news_.drop(1, 2);
  EXPECT_EQ(visible(kept()), visible("\xEF\xBB\xBF"
                                     "a \xE2\x9C\x93 b \xE2\x9C\x93\r\n"));
  news_.drop(3, 3);
  EXPECT_EQ(kept(), "") << "no line left, no mark";
}

TEST_F(NewsFileTest, AFileThatIsNotUtf8IsReadByteForByte) {
  const std::string bytes = "Caf\xC3\xA9\r\n\xC9\xCD\xBB \xFF\r\n";
  ASSERT_TRUE(open(bytes, {"---", false, true}));
  EXPECT_FALSE(news_.encoding().utf8);
  EXPECT_EQ(news_.line(1), "Caf\xC3\xA9");
  EXPECT_EQ(news_.line(2), "\xC9\xCD\xBB \xFF");
  EXPECT_TRUE(news_.unmapped().empty());
}

TEST(DividerTest, EqualOrTheFirstThreeCharactersEqual) {
  const struct {
    const char* divider;
    const char* line;
    bool isDivider;
  } cases[] = {
      {"---", "---", true},
      {"---", "--- more text", true},
      {"---", "--", false},
      {"---", " ---", false},
      {"---", "", false},
      {"----", "----", true},
      {"----", "----------", false},
      {"----", "---", false},
      {"-", "-", true},
      {"-", "-x", false},
      {"--", "--", true},
      {"--", "-", false},
      {"", "", true},
      {"", "x", false},
      {"---", "-\xc4-", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isDivider(c.line, c.divider), c.isDivider)
        << "divider \"" << c.divider << "\" line \"" << c.line << '"';
  }
}

}  // namespace
}  // namespace gazetron::testing
