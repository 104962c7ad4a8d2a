// The news file written anew without the entries that expired in this run,
// which leave it for good, or for the archive (ARCHIVE); every other line
// stays as the operator wrote it.
#pragma once

#include <string>

namespace gazetron {

class NewsFile;
struct Platform;
struct Settings;

enum class Rewrite {
  NotAsked,  // no rewrite: see rewritesNews
  Done,
  NewsChanged,     // the news file changed on disk after it was read: left alone
  ArchiveChanged,  // the archive changed on disk while it was copied: both left alone
};

struct RewriteResult {
  Rewrite outcome = Rewrite::NotAsked;
  // Done, and what reached the news file (the archive) as it was renamed
  // was added at the end of the new one.
  bool newsGrew = false;
  bool archiveGrew = false;
};

// Runs when expired entries leave the news file (rewritesNews). The lines
// that stay are copied as the operator wrote them. The news file is
// replaced whole or not at all, keeping its owner, group and permissions,
// and its lone-LF line ends when every line had one. A news file that is
// not writable is refused (Permission denied) before anything changes.
//
// With an archive, the lines that leave go to its end (finish/archive.h),
// and the archive and the news file are replaced as one set: both new or
// both as they were. The archive takes its name first, so that a host that
// fails the news file's rename and cannot put the old archive back leaves
// the entries in both files, never in neither.
//
// The news file (and the archive) is looked at once more when the new one
// is on disk, just before the renames: one that changed since it was read
// is left as it is, with the other, so that nothing added during the run
// is lost. Bytes that reach the old file after that look, before the
// rename, are read from it (where the host lets it stay open) and added at
// the end of the new file.
RewriteResult rewriteExpiredEntries(Platform& platform, const Settings& settings, NewsFile& news);

}  // namespace gazetron
