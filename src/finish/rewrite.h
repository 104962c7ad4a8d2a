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
  // Done, and what reached the news file as it was renamed was added at
  // the end of the new one.
  DoneWithLateAdditions,
  NewsChanged,  // the news file changed on disk after it was read: left alone
};

// Runs when DELFILE is not "N" and DELENTRY is not 0. The lines that stay
// are copied as the operator wrote them. The news file is replaced whole or
// not at all, keeping its owner, group and permissions,
// and its lone-LF line ends when every line had one. A news file that is
// not writable is refused (Permission denied) before anything changes. The
// news file is looked at once more when the new one is on disk, just
// before the rename: one that changed since it was read is left as it is,
// so that nothing added during the run is lost. Bytes that reach the old
// file after that look, before the rename, are read from it (where the
// host lets it stay open) and added at the end of the new file.
Rewrite rewriteExpiredEntries(Platform& platform, const Settings& settings, NewsFile& news);

}  // namespace gazetron
