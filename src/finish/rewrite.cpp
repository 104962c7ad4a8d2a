#include "finish/rewrite.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "bulletin/news_file.h"
#include "finish/archive.h"
#include "platform/exit_hold.h"
#include "platform/platform.h"
#include "platform/platform_error.h"
#include "platform/replacement_set.h"
#include "settings/settings.h"

namespace gazetron {

namespace {

// What reached a file in the moment of its rename is copied in blocks of
// this size.
constexpr size_t kLateBlock = 1 << 16;

// What `read` gives of the bytes that reached the old file after the last
// look, added at the end of the new file under `name`; false when there
// were none.
template <typename Read>
bool appendAdded(FileSystem& files, const std::string& name, Read read) {
  std::unique_ptr<OutputFile> late;
  std::vector<char> block(kLateBlock);
  std::uint64_t offset = 0;
  while (size_t got = read(offset, block.data(), block.size())) {
    if (!late) late = files.openAppend(name);
    late->write(std::string_view(block.data(), got));
    offset += got;
  }
  if (!late) return false;
  late->close();
  return true;
}

}  // namespace

RewriteResult rewriteExpiredEntries(Platform& platform, const Settings& s, NewsFile& news) {
  if (!rewritesNews(s)) return {};
  Console& console = platform.console;
  FileSystem& files = platform.files;
  const std::string& name = s.newsFileName;
  console.clear();
  console.moveTo(5, 8);
  console.writeLine("Altering " + name);
  console.flush();

  if (!isWritable(files, name)) {
    throw PlatformError(kPermissionDenied, name,
                        files.hostName(name) +
                            ": the news file is read-only, so its expired entries stay; make it "
                            "writable, or set DELFILE N");
  }
  auto replacement = files.openReplacement(name, Keep::OwnerAndMode);
  // The archive is written only when lines leave the news file; otherwise
  // it stays exactly as it is (or missing).
  std::unique_ptr<Archive> archive;
  if (archivesEntries(s) && news.dropsLines()) archive = std::make_unique<Archive>(files, s, news);
  news.copyKept(*replacement, news.endsLinesWithLoneLf() ? "\n" : "\r\n", archive.get());
  ReplacementSet set;
  if (archive) set.add(archive->replacement());
  set.add(*replacement);
  set.prepare();
  if (!files.replacesOpenFiles()) {
    news.close();
    if (archive) archive->close();
  }
  // The last look, with the new files on disk and only the renames to
  // come: whatever reached the news file or the archive before now would
  // be lost.
  if (files.stamp(name) != news.stamp()) {
    set.discard();
    return {Rewrite::NewsChanged};
  }
  if (archive && !archive->unchanged()) {
    set.discard();
    return {Rewrite::ArchiveChanged};
  }
  // What reached an old file between that look and the rename is read
  // from it (still open) and goes to the end of the new one; a signal
  // waits until it is there, as the old file is gone once the run ends.
  ExitHold hold;
  set.install();
  RewriteResult result{Rewrite::Done};
  result.newsGrew =
      appendAdded(files, name, [&news](std::uint64_t offset, char* block, size_t size) {
        return news.readAdded(offset, block, size);
      });
  if (archive) {
    result.archiveGrew = appendAdded(files, s.archiveFileName,
                                     [&archive](std::uint64_t offset, char* block, size_t size) {
                                       return archive->readAdded(offset, block, size);
                                     });
  }
  return result;
}

}  // namespace gazetron
