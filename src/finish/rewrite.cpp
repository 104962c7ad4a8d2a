#include "finish/rewrite.h"

#include "bulletin/news_lines.h"
#include "platform/platform.h"
#include "settings/settings.h"

namespace gazetron {

std::string rewrittenNews(const NewsLines& news) {
  std::string contents;
  for (long long n = 1; n <= news.count(); ++n) {
    const std::string& line = news.line(n);
    if (line.empty()) continue;
    contents += line;
    contents += "\r\n";
  }
  return contents;
}

void rewriteExpiredEntries(Platform& platform, const Settings& s, const NewsLines& news) {
  if (!s.delFile.on || s.delEntry == 0) return;
  Console& console = platform.console;
  console.clear();
  console.moveTo(5, 8);
  console.writeLine("Altering " + s.newsFileName);
  platform.files.replaceContents(s.newsFileName, rewrittenNews(news));
}

}  // namespace gazetron
