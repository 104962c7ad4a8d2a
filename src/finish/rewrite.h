// The news file written anew without its empty lines, which drops the
// entries that expired in this run for good.
#pragma once

#include <string>

namespace gazetron {

class NewsLines;
struct Platform;
struct Settings;

// Every non-empty line, each followed by `lineEnd`.
std::string rewrittenNews(const NewsLines& news, const std::string& lineEnd);

enum class Rewrite {
  NotAsked,  // DELFILE is "N" or DELENTRY is 0
  Done,
  NewsChanged,  // the news file changed on disk after it was read: left alone
};

// Runs when DELFILE is not "N" and DELENTRY is not 0. The news file is
// replaced whole or not at all, keeping its owner, group and permissions,
// and its lone-LF line ends when every line had one. A news file that is
// not writable is refused (Permission denied) before anything changes; one
// that changed since it was read is left as it is, so that nothing added
// during the run is lost.
Rewrite rewriteExpiredEntries(Platform& platform, const Settings& settings, const NewsLines& news);

}  // namespace gazetron
