// A wrapper that overrides nothing is the file system it wraps: every call,
// its result, its effect and its error are the target's own, and so is what
// the functions over a file system make of it.
#include "platform/file_system_wrapper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform_error.h"
#include "support/memory_file_system.h"

namespace gazetron {
namespace {

using testing::MemoryFileSystem;

std::string contents(InputFile& in) {
  std::string bytes(in.stamp().size + 1, '\0');
  bytes.resize(in.readAt(0, bytes.data(), bytes.size()));
  return bytes;
}

// The error a call throws, as "DOS text|name|host reason".
template <typename Call>
std::string errorOf(Call call) {
  try {
    call();
  } catch (const PlatformError& error) {
    return error.dosText() + "|" + error.name() + "|" + error.hostReason();
  }
  return "no error";
}

TEST(FileSystemWrapper, WithNoOverridesItBehavesAsWhatItWraps) {
  MemoryFileSystem memory;
  memory.makeDirectory("BBS\\TXT");
  memory.write("BBS\\news.txt", "news");
  memory.write("BBS\\READ.ONL", "kept");
  memory.setReadOnly("BBS\\READ.ONL");
  memory.leaveTemporary("BBS", "left by a killed run");
  FileSystemWrapper files(memory);

  for (const char* name : {"BBS\\NEWS.TXT", "BBS\\READ.ONL", "BBS\\TXT", "BBS\\GONE", "BBS"}) {
    const FileStamp stamp = memory.stamp(name);
    EXPECT_EQ(files.stamp(name), stamp) << name;
    EXPECT_EQ(files.stamp(name).taken, stamp.taken) << name;
    EXPECT_EQ(files.stamp(name).directory, stamp.directory) << name;
    EXPECT_EQ(files.stamp(name).writable, stamp.writable) << name;
    EXPECT_EQ(files.hostName(name), memory.hostName(name)) << name;
    EXPECT_EQ(exists(files, name), exists(memory, name)) << name;
    EXPECT_EQ(isDirectory(files, name), isDirectory(memory, name)) << name;
    EXPECT_EQ(isWritable(files, name), isWritable(memory, name)) << name;
    EXPECT_EQ(files.replacementRefused(name).has_value(),
              memory.replacementRefused(name).has_value())
        << name;
  }
  EXPECT_EQ(contents(*files.openRead("bbs\\news.txt")), "news");

  files.openAppend("BBS\\LOG")->write("appended");
  EXPECT_EQ(memory.read("BBS\\LOG"), "appended");
  auto replacement = files.openReplacement("BBS\\NEWS.TXT", Keep::OwnerAndMode);
  replacement->write("tonight's news");
  EXPECT_EQ(memory.read("BBS\\NEWS.TXT"), "news");
  replacement->commit();
  EXPECT_EQ(memory.read("BBS\\NEWS.TXT"), "tonight's news");
  copyFile(files, "BBS\\NEWS.TXT", "BBS\\TXT\\NEWS.TXT");
  EXPECT_EQ(memory.read("BBS\\TXT\\NEWS.TXT"), "tonight's news");
  files.remove("BBS\\LOG");
  EXPECT_FALSE(exists(memory, "BBS\\LOG"));

  {
    auto lock = files.lockDirectory("BBS");
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(memory.lockDirectory("BBS"), nullptr);
  }
  EXPECT_NE(memory.lockDirectory("BBS"), nullptr);
  files.removeStaleTemporaries("BBS");
  EXPECT_EQ(memory.list("BBS"), (std::vector<std::string>{"READ.ONL", "TXT", "news.txt"}));

  EXPECT_EQ(errorOf([&] { files.openRead("BBS\\GONE"); }),
            errorOf([&] { memory.openRead("BBS\\GONE"); }));
  EXPECT_EQ(errorOf([&] { files.remove("BBS\\READ.ONL"); }),
            errorOf([&] { memory.remove("BBS\\READ.ONL"); }));
  EXPECT_EQ(errorOf([&] { files.openReplacement("NOWHERE\\X"); }),
            errorOf([&] { memory.openReplacement("NOWHERE\\X"); }));
  EXPECT_NE(errorOf([&] { files.stamp(""); }), "no error");
  EXPECT_EQ(errorOf([&] { files.stamp(""); }), errorOf([&] { memory.stamp(""); }));
}

}  // namespace
}  // namespace gazetron
