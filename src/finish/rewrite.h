// The news file written anew without the entries that expired in this run,
// which leave it for good; every other line stays as the operator wrote it.
#pragma once

#include <string>

namespace gazetron {

class NewsFile;
struct Platform;
struct Settings;

enum class Rewrite {
  NotAsked,  // DELFILE is "N" or DELENTRY is 0
  Done,
  NewsChanged,  // the news file changed on disk after it was read: left alone
};

// Runs when DELFILE is not "N" and DELENTRY is not 0. The lines that stay
// are copied as the operator wrote them. The news file is replaced whole or
// not at all, keeping its owner, group and permissions,
// and its lone-LF line ends when every line had one. A news file that is
// not writable is refused (Permission denied) before anything changes; one
// that changed since it was read is left as it is, so that nothing added
// during the run is lost.
Rewrite rewriteExpiredEntries(Platform& platform, const Settings& settings, NewsFile& news);

}  // namespace gazetron
