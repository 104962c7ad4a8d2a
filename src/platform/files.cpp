#include "platform/files.h"

#include <vector>

#include "platform/temporary_names.h"

namespace gazetron {

namespace {

// A copy goes through in blocks of this size, so a bulletin of any length
// costs no more memory than one block.
constexpr size_t kCopyBlock = 1 << 16;

// False for an empty name and one holding a NUL byte, which no file can
// have: asked about, the host would answer for another name.
bool canNameAFile(const std::string& name) {
  return !name.empty() && name.find('\0') == std::string::npos;
}

}  // namespace

bool exists(FileSystem& files, const std::string& name) {
  return canNameAFile(name) && files.stamp(name).taken;
}

bool isDirectory(FileSystem& files, const std::string& name) {
  return canNameAFile(name) && files.stamp(name).directory;
}

bool isWritable(FileSystem& files, const std::string& name) { return files.stamp(name).writable; }

void copyFile(FileSystem& files, const std::string& source, const std::string& target) {
  writeCopy(files, source, target)->commit();
}

std::unique_ptr<ReplacementFile> writeCopy(FileSystem& files, const std::string& source,
                                           const std::string& target) {
  auto in = files.openRead(source);
  auto out = files.openReplacement(target);
  std::vector<char> block(kCopyBlock);
  std::uint64_t offset = 0;
  while (size_t got = in->readAt(offset, block.data(), block.size())) {
    out->write(std::string_view(block.data(), got));
    offset += got;
  }
  return out;
}

std::string temporaryLetters(std::uint64_t& state) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string letters;
  for (std::size_t i = 0; i < kTemporaryLetters; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    letters.push_back(kLetters[(state >> 33) % (sizeof kLetters - 1)]);
  }
  return letters;
}

}  // namespace gazetron
