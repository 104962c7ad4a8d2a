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
};

}  // namespace

std::optional<PlatformError> findNameClash(RunContext& ctx) {
  FileSystem& files = ctx.platform.files;
  const Settings& s = ctx.settings;
  std::vector<Written> written = {
      {ctx.outputs.ansi, "the ANSI bulletin", "FILENAME or INFILENAME"},
      {ctx.outputs.plain, "the plain bulletin", "FILENAME or INFILENAME"},
  };
  if (!ctx.errorFilePath.empty()) {
    written.push_back({ctx.errorFilePath, "the error log of a fatal error", "INFILENAME"});
  }
  for (const Copy& copy : copiesAskedFor(files, s, ctx.outputs)) {
    written.push_back({copy.target, "a copy of " + copy.source, "PATH"});
  }

  const struct {
    const std::string& name;
    const char* what;
  } kept[] = {{s.newsFileName, "the news file"}, {ctx.configFilePath, "the configuration"}};
  for (const auto& file : kept) {
    const FileStamp stamp = files.stamp(file.name);
    for (const Written& target : written) {
      if (files.stamp(target.name).identity != stamp.identity) continue;
      return PlatformError(kPermissionDenied, target.name,
                           "it is " + std::string(file.what) + " " + file.name + ", which " +
                               target.what + " would overwrite; nothing was changed: choose " +
                               "another " + target.fix + " in " + ctx.configFilePath);
    }
  }
  return std::nullopt;
}

}  // namespace gazetron
