// One table of files and the lines they hold, against every reader of
// lines: the forward reader (the configuration, the preview, the news
// file's passes), the count taken as the news file opens, and the news
// file's window read backward and forward. Each reads in blocks of every
// size, so that every line end, and every CR LF cut in two, falls on a
// block boundary somewhere.
#include "platform/line_splitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bulletin/news_window.h"
#include "platform/forward_lines.h"
#include "platform/line_count.h"
#include "support/visible.h"

namespace gazetron::testing {
namespace {

// A file that is only its bytes.
class BytesFile : public InputFile {
 public:
  explicit BytesFile(std::string bytes) : bytes_(std::move(bytes)) {
    stamp_.exists = true;
    stamp_.size = bytes_.size();
  }
  const FileStamp& stamp() const override { return stamp_; }
  size_t readAt(std::uint64_t offset, char* block, size_t size) override {
    ++reads;
    if (offset >= bytes_.size()) return 0;
    return bytes_.copy(block, size, static_cast<size_t>(offset));
  }
  int reads = 0;

 private:
  std::string bytes_;
  FileStamp stamp_;
};

struct Cut {
  std::string text;
  LineEnd end;
  bool operator==(const Cut&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Cut& cut) {
  const char* end = cut.end == LineEnd::CrLf ? "CR LF" : cut.end == LineEnd::LoneLf ? "LF" : "none";
  return os << '"' << visible(cut.text) << "\" " << end;
}

using Cuts = std::vector<Cut>;
constexpr LineEnd kCrLf = LineEnd::CrLf;
constexpr LineEnd kLf = LineEnd::LoneLf;
constexpr LineEnd kNone = LineEnd::None;

const struct LineCase {
  std::string bytes;
  Cuts lines;
} kCases[] = {
    {"", {}},
    {"a\r\nb\r\n", {{"a", kCrLf}, {"b", kCrLf}}},
    {"a\nb\n", {{"a", kLf}, {"b", kLf}}},
    {"a\r\nb", {{"a", kCrLf}, {"b", kNone}}},
    {"\r\n", {{"", kCrLf}}},
    {"\n\n", {{"", kLf}, {"", kLf}}},
    {"\r\n\r\nx", {{"", kCrLf}, {"", kCrLf}, {"x", kNone}}},
    // A CR that does not stand before an LF is a byte of the line.
    {"a\rb\r\n", {{"a\rb", kCrLf}}},
    {"a\r", {{"a\r", kNone}}},
    {"\r\r\n", {{"\r", kCrLf}}},
    {"\r", {{"\r", kNone}}},
    {"one\r\ntwo\nthree\r\r\n\rfour",
     {{"one", kCrLf}, {"two", kLf}, {"three\r", kCrLf}, {"\rfour", kNone}}},
    {std::string("x\0y\xff\r\n\0", 7),
     {{std::string("x\0y\xff", 4), kCrLf}, {std::string("\0", 1), kNone}}},
    {"\x1a\r\n", {{"\x1a", kCrLf}}},
    // A byte that is no ASCII well inside a run of sixteen.
    {"0123456789abcdefghij\x80klmnopqrstuvwxyz\r\n",
     {{"0123456789abcdefghij\x80klmnopqrstuvwxyz", kCrLf}}},
};

Cuts forwardLines(const std::string& bytes, size_t blockSize) {
  BytesFile file(bytes);
  ForwardLines lines(file, ForwardLines::kWholeFile, blockSize);
  Cuts cuts;
  while (!lines.atEnd()) {
    Line line;
    if (!lines.next(line)) {
      ADD_FAILURE() << "not at the end, but no line";
      break;
    }
    cuts.push_back({std::string(line.text), line.end});
  }
  Line after;
  EXPECT_FALSE(lines.next(after));
  EXPECT_EQ(lines.bytesRead(), bytes.size());
  return cuts;
}

// The texts the news file's window gives, asked for in `direction` and let
// go behind it as the walks do.
std::vector<std::string> windowLines(const std::string& bytes, size_t blockSize,
                                     NewsWindow::Direction direction) {
  BytesFile file(bytes);
  const LineEndCounter counted = countLines(file, bytes.size(), blockSize, {});
  NewsLayout layout{counted.bytes(), counted.lines(), counted.endsWithLineFeed(), blockSize, {}};
  NewsWindow window(file, layout, direction);
  std::vector<std::string> texts(static_cast<size_t>(layout.count));
  for (long long i = 0; i < layout.count; ++i) {
    long long n = direction == NewsWindow::Direction::Backward ? layout.count - i : i + 1;
    texts[static_cast<size_t>(n - 1)] = window.line(n);
    if (direction == NewsWindow::Direction::Backward) {
      window.forgetAfter(n);
    } else {
      window.forgetBefore(n);
    }
  }
  return texts;
}

void expectEveryReaderGives(const std::string& bytes, const Cuts& lines, size_t blockSize) {
  const std::string what =
      visible(bytes.substr(0, 40)) + " in blocks of " + std::to_string(blockSize);
  EXPECT_EQ(forwardLines(bytes, blockSize), lines) << what;

  BytesFile file(bytes);
  // Each block is told whether it is ASCII alone.
  bool everyBlockTold = true;
  const LineEndCounter counted =
      countLines(file, bytes.size(), blockSize, [&](std::string_view block, bool ascii) {
        const bool high = std::any_of(block.begin(), block.end(),
                                      [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
        everyBlockTold = everyBlockTold && ascii == !high;
      });
  EXPECT_TRUE(everyBlockTold) << what;
  auto ending = [&](LineEnd end) {
    return static_cast<long long>(
        std::count_if(lines.begin(), lines.end(), [end](const Cut& c) { return c.end == end; }));
  };
  EXPECT_EQ(counted.lines(), static_cast<long long>(lines.size())) << what;
  EXPECT_EQ(counted.crLfEnds(), ending(kCrLf)) << what;
  EXPECT_EQ(counted.loneLfEnds(), ending(kLf)) << what;
  EXPECT_EQ(counted.endsWithLineFeed(), !lines.empty() && lines.back().end != kNone) << what;
  EXPECT_EQ(counted.bytes(), bytes.size()) << what;

  std::vector<std::string> texts;
  for (const Cut& cut : lines) texts.push_back(cut.text);
  for (auto direction : {NewsWindow::Direction::Backward, NewsWindow::Direction::Forward}) {
    EXPECT_EQ(windowLines(bytes, blockSize, direction), texts)
        << what << (direction == NewsWindow::Direction::Backward ? ", backward" : ", forward");
  }
}

TEST(LineSplitter, EveryReaderCutsTheSameLinesInBlocksOfEverySize) {
  for (const LineCase& c : kCases) {
    for (size_t blockSize = 1; blockSize <= c.bytes.size() + 1; ++blockSize) {
      expectEveryReaderGives(c.bytes, c.lines, blockSize);
    }
    expectEveryReaderGives(c.bytes, c.lines, ForwardLines::kDefaultBlockSize);
  }
}

// Lines longer than a block, and a CR LF on both sides of the reader's
// own block size; the count takes sixteen bytes at a time, so line ends
// at every place in those sixteen, and runs of more than 255 of them.
TEST(LineSplitter, LongLinesAndManyLinesAcrossBlocks) {
  const size_t block = ForwardLines::kDefaultBlockSize;
  const std::string hundredThousand(100000, 'x');
  expectEveryReaderGives(hundredThousand + "\r\nend", {{hundredThousand, kCrLf}, {"end", kNone}},
                         block);
  expectEveryReaderGives(hundredThousand, {{hundredThousand, kNone}}, block);
  for (size_t length : {block - 2, block - 1, block, block + 1}) {
    const std::string line(length, 'y');
    expectEveryReaderGives(line + "\r\ntail", {{line, kCrLf}, {"tail", kNone}}, block);
    expectEveryReaderGives(line + "\n", {{line, kLf}}, block);
  }

  std::string bytes;
  Cuts lines;
  for (int n = 0; n < 5000; ++n) {
    std::string text(static_cast<size_t>(n % 19), static_cast<char>(n % 7 == 0 ? '\r' : 'a'));
    LineEnd end = n % 3 == 0 ? kLf : kCrLf;
    bytes += text + (end == kCrLf ? "\r\n" : "\n");
    // A line of CRs before a lone LF ends with CR LF: its last CR is the end's.
    if (end == kLf && !text.empty() && text.back() == '\r') {
      text.pop_back();
      end = kCrLf;
    }
    lines.push_back({text, end});
  }
  for (size_t blockSize : {size_t{1000}, size_t{4093}, block, size_t{1} << 20}) {
    expectEveryReaderGives(bytes, lines, blockSize);
  }
}

// The reader asks for no byte before a line needs it, and for none again.
TEST(LineSplitter, TheForwardReaderReadsEachBlockOnce) {
  BytesFile file(std::string(10, 'a') + "\n" + std::string(10, 'b'));
  std::vector<std::string> blocks;
  ForwardLines lines(file, ForwardLines::kWholeFile, 4,
                     [&blocks](std::string_view block) { blocks.emplace_back(block); });
  EXPECT_EQ(file.reads, 0);
  Line line;
  ASSERT_TRUE(lines.next(line));
  EXPECT_EQ(line.text, std::string(10, 'a'));
  EXPECT_EQ(blocks, (std::vector<std::string>{"aaaa", "aaaa", "aa\nb"}));
  ASSERT_TRUE(lines.next(line));
  EXPECT_FALSE(lines.next(line));
  EXPECT_TRUE(lines.atEnd());
  EXPECT_EQ(blocks.size(), 6u);
  EXPECT_EQ(file.reads, 7) << "six blocks and the read that finds the end";
}

// A limit ends the lines there, however much more the file holds.
TEST(LineSplitter, TheForwardReaderStopsAtItsLimit) {
  BytesFile file("one\r\ntwo\r\nthree");
  ForwardLines lines(file, 7, 3);
  Line line;
  ASSERT_TRUE(lines.next(line));
  EXPECT_EQ(line.text, "one");
  ASSERT_TRUE(lines.next(line));
  EXPECT_EQ(line.text, "tw");
  EXPECT_EQ(line.end, kNone);
  EXPECT_FALSE(lines.next(line));
}

}  // namespace
}  // namespace gazetron::testing
