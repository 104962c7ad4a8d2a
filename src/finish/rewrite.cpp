#include "finish/rewrite.h"

#include "bulletin/news_lines.h"
#include "platform/platform.h"
#include "platform/platform_error.h"
#include "settings/settings.h"

namespace gazetron {

std::string rewrittenNews(const NewsLines& news, const std::string& lineEnd) {
  std::string contents;
  for (long long n = 1; n <= news.count(); ++n) {
    const std::string& line = news.line(n);
    if (line.empty()) continue;
    contents += line;
    contents += lineEnd;
  }
  return contents;
}

Rewrite rewriteExpiredEntries(Platform& platform, const Settings& s, const NewsLines& news) {
  if (!s.delFile.on || s.delEntry == 0) return Rewrite::NotAsked;
  Console& console = platform.console;
  FileSystem& files = platform.files;
  const std::string& name = s.newsFileName;
  console.clear();
  console.moveTo(5, 8);
  console.writeLine("Altering " + name);
  console.flush();

  if (!files.isWritable(name)) {
    throw PlatformError(kPermissionDenied, name,
                        files.hostName(name) +
                            ": the news file is read-only, so its expired entries stay; make it "
                            "writable, or set DELFILE N");
  }
  auto replacement = files.openReplacement(name, Keep::OwnerAndMode);
  replacement->write(rewrittenNews(news, news.endsLinesWithLoneLf() ? "\n" : "\r\n"));
  if (files.stamp(name) != news.stamp()) {
    replacement->discard();
    return Rewrite::NewsChanged;
  }
  replacement->commit();
  return Rewrite::Done;
}

}  // namespace gazetron
