#include "finish/rewrite.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "bulletin/news_file.h"
#include "platform/exit_hold.h"
#include "platform/platform.h"
#include "platform/platform_error.h"
#include "platform/replacement_set.h"
#include "settings/settings.h"

namespace gazetron {

namespace {

// What reached the news file in the moment of its rename is copied in
// blocks of this size.
constexpr size_t kLateBlock = 1 << 16;

}  // namespace

Rewrite rewriteExpiredEntries(Platform& platform, const Settings& s, NewsFile& news) {
  if (!rewritesNews(s)) return Rewrite::NotAsked;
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
  news.copyKept(*replacement, news.endsLinesWithLoneLf() ? "\n" : "\r\n");
  ReplacementSet set{replacement.get()};
  set.prepare();
  if (!files.replacesOpenFiles()) news.close();
  // The last look, with the new file on disk and only the rename to come:
  // whatever reached the news file before now would be lost.
  if (files.stamp(name) != news.stamp()) {
    set.discard();
    return Rewrite::NewsChanged;
  }
  // What reached the old file between that look and the rename is read
  // from it (still open) and goes to the end of the new one; a signal
  // waits until it is there, as the old file is gone once the run ends.
  ExitHold hold;
  set.install();
  std::unique_ptr<OutputFile> late;
  std::vector<char> block(kLateBlock);
  std::uint64_t offset = 0;
  while (size_t got = news.readAdded(offset, block.data(), block.size())) {
    if (!late) late = files.openAppend(name);
    late->write(std::string_view(block.data(), got));
    offset += got;
  }
  if (!late) return Rewrite::Done;
  late->close();
  return Rewrite::DoneWithLateAdditions;
}

}  // namespace gazetron
