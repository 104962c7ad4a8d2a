#include "finish/rewrite.h"

#include "bulletin/run_context.h"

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

void rewriteExpiredEntries(RunContext& ctx) {
  const Settings& s = ctx.settings;
  if (s.delFile == "N" || s.delEntry == 0) return;
  Console& console = ctx.platform.console;
  console.clear();
  console.moveTo(5, 8);
  console.writeLine("Altering " + s.inFileName);
  ctx.platform.files.replaceContents(s.inFileName, rewrittenNews(ctx.news));
}

}  // namespace gazetron
