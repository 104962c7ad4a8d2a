#include "finish/rewrite.h"

#include "bulletin/news_file.h"
#include "platform/platform.h"
#include "platform/platform_error.h"
#include "settings/settings.h"

namespace gazetron {

Rewrite rewriteExpiredEntries(Platform& platform, const Settings& s, NewsFile& news) {
  if (!s.delFile.on || s.delEntry == 0) return Rewrite::NotAsked;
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
  // Let go before the new file takes the name: a host may refuse to
  // rename over a file that is open.
  news.close();
  if (files.stamp(name) != news.stamp()) {
    replacement->discard();
    return Rewrite::NewsChanged;
  }
  replacement->commit();
  return Rewrite::Done;
}

}  // namespace gazetron
