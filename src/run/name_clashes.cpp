#include "run/name_clashes.h"

#include <vector>

#include "finish/copying.h"
#include "run/run_context.h"

namespace gazetron {

namespace {

struct Written {
  std::string name;
  std::string what;  // what the run would write there
  std::string fix;   // the setting to change
  bool rewritesNews = false;
};

}  // namespace

std::vector<PlatformError> findNameClashes(RunContext& ctx) {
  std::vector<PlatformError> clashes;
  FileSystem& files = ctx.platform.files;
  const Settings& s = ctx.settings;
  std::vector<Written> written = {
      {ctx.outputs.ansi, "the ANSI bulletin", "FILENAME or INFILENAME"},
      {ctx.outputs.plain, "the plain bulletin", "FILENAME or INFILENAME"},
  };
  if (ctx.outputs.writesHtml) {
    written.push_back({ctx.outputs.html, "the web page", "FILENAME or INFILENAME"});
  }
  if (ctx.outputs.writesUtf8) {
    written.push_back({ctx.outputs.utf8, "the UTF-8 bulletin", "FILENAME or INFILENAME"});
  }
  if (ctx.outputs.writesFeed) {
    written.push_back({ctx.outputs.feed, "the feed", "FILENAME or INFILENAME"});
  }
  if (!ctx.errorFilePath.empty()) {
    written.push_back({ctx.errorFilePath, "the error log of a fatal error", "INFILENAME"});
  }
  for (const Copy& copy : copiesAskedFor(files, s, ctx.outputs)) {
    written.push_back({copy.target, "a copy of " + copy.source, "PATH"});
  }
  if (s.delFile.on && s.delEntry != 0) {
    written.push_back(
        {s.newsFileName, "the news file without its expired entries", "INFILENAME", true});
  }

  const struct {
    const std::string& name;
    const char* what;
    bool isNews;
  } kept[] = {{s.newsFileName, "the news file", true},
              {ctx.configFilePath, "the configuration", false}};
  for (const auto& file : kept) {
    const FileStamp stamp = files.stamp(file.name);
    for (const Written& target : written) {
      if (target.rewritesNews && file.isNews) continue;
      if (files.stamp(target.name).identity != stamp.identity) continue;
      clashes.emplace_back(kPermissionDenied, target.name,
                           "it is " + std::string(file.what) + " " + file.name + ", which " +
                               target.what + " would overwrite; nothing was changed: choose " +
                               "another " + target.fix + " in " + ctx.configFilePath);
    }
  }
  return clashes;
}

}  // namespace gazetron
