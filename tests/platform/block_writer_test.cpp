// The output buffer of the file back-ends: bytes go to the host a block at a
// time, and bytes whose write failed are never written again.
#include "platform/block_writer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace gazetron {
namespace {

constexpr size_t kBlock = 1 << 16;

// Every host write, in order; the next one fails when `failNext` is set.
struct HostWrites {
  std::vector<std::string> writes;
  bool failNext = false;

  BlockWriter::WriteBlock callback() {
    return [this](std::string_view bytes) {
      if (failNext) {
        failNext = false;
        throw std::runtime_error("disk full");
      }
      writes.emplace_back(bytes);
    };
  }
};

TEST(BlockWriter, HoldsBytesUntilABlockIsFullOrItIsFlushed) {
  HostWrites host;
  BlockWriter writer(host.callback());
  writer.flush();  // nothing buffered: no host write at all
  writer.write("ab");
  writer.write(std::string(kBlock - 3, 'x'));
  EXPECT_TRUE(host.writes.empty());
  writer.write("cd");  // passes the block size: everything goes, whole
  ASSERT_EQ(host.writes.size(), 1u);
  EXPECT_EQ(host.writes[0], "ab" + std::string(kBlock - 3, 'x') + "cd");

  writer.write(std::string(kBlock * 2, 'y'));  // more than a block: at once
  writer.write("tail");
  writer.flush();
  writer.flush();
  ASSERT_EQ(host.writes.size(), 3u);
  EXPECT_EQ(host.writes[1], std::string(kBlock * 2, 'y'));
  EXPECT_EQ(host.writes[2], "tail");
}

// However the writes fall against the block size, the host gets the bytes
// in the order they were written, and only whole blocks before a flush.
TEST(BlockWriter, BytesReachTheHostInTheOrderWritten) {
  const struct {
    const char* what;
    std::vector<size_t> sizes;
  } cases[] = {
      {"a few bytes, then exactly a block", {3, kBlock}},
      {"a few bytes, then more than a block", {3, kBlock * 2 + 1}},
      {"a block less one, then a block", {kBlock - 1, kBlock}},
      {"a block, then a few bytes, then a block", {kBlock, 5, kBlock}},
  };
  for (const auto& c : cases) {
    HostWrites host;
    BlockWriter writer(host.callback());
    std::string written;
    char letter = 'a';
    for (size_t size : c.sizes) {
      std::string bytes(size, letter++);
      writer.write(bytes);
      written += bytes;
    }
    writer.flush();
    std::string arrived;
    for (const std::string& bytes : host.writes) arrived += bytes;
    EXPECT_TRUE(arrived == written) << c.what << ": the bytes arrived out of order";
    for (size_t i = 0; i + 1 < host.writes.size(); ++i) {
      EXPECT_GE(host.writes[i].size(), kBlock) << c.what << ", host write " << i;
    }
  }
}

// Bytes that end a file go at once: alone when nothing waits, behind what
// waits otherwise.
TEST(BlockWriter, WritingNowHandsTheBytesOnAtOnce) {
  HostWrites host;
  BlockWriter writer(host.callback());
  writer.writeNow("");
  EXPECT_TRUE(host.writes.empty());
  writer.writeNow("end");
  writer.write("ab");
  writer.writeNow("cd");
  writer.flush();
  EXPECT_EQ(host.writes, (std::vector<std::string>{"end", "abcd"}));
}

TEST(BlockWriter, AFailedWriteThrowsAndDropsTheBytes) {
  HostWrites host;
  BlockWriter writer(host.callback());
  writer.write("lost");
  host.failNext = true;
  EXPECT_THROW(writer.flush(), std::runtime_error);
  writer.flush();
  EXPECT_TRUE(host.writes.empty());

  host.failNext = true;
  EXPECT_THROW(writer.write(std::string(kBlock, 'z')), std::runtime_error);
  writer.write("next");
  writer.flush();
  EXPECT_EQ(host.writes, std::vector<std::string>{"next"});
}

}  // namespace
}  // namespace gazetron
