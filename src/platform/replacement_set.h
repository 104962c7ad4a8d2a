// Files that change together, so that a reader never finds some of them new
// and some old: the four bulletins, the copies in PATH, the news file (and
// whatever joins it). The set is committed in two steps:
//
// - `prepare`: every file's new contents are written, flushed to disk and
//   closed, before any of them takes its name. A failure throws every new
//   file away; every old file stays exactly as it was.
// - `install`: the renames, back to back, with the exits held off
//   (platform/exit_hold.h), so a signal waits until the set is in place or
//   undone. A rename that fails undoes those made before it, putting each
//   old file back; then every temporary file goes and the error is thrown.
//   Each directory's entries go to disk once, afterwards.
//
// Only when the host refuses to put an old file back (or could not keep
// it aside, on a file system without hard links) does a failure leave
// some files new: the error then says which (PartlyReplaced).
//
// A caller that checks something between the steps (the rewrite checks the
// news file once more) calls them itself; `commit` is both.
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/platform_error.h"

namespace gazetron {

// A set whose renames failed half way, with some of its files new and the
// others as they were; the reason says which.
class PartlyReplaced : public PlatformError {
 public:
  using PlatformError::PlatformError;
};

class ReplacementSet {
 public:
  ReplacementSet() = default;
  // The files, in the order they take their names. Each must outlive the
  // set's steps.
  ReplacementSet(std::initializer_list<ReplacementFile*> files);
  ReplacementSet(const ReplacementSet&) = delete;
  ReplacementSet& operator=(const ReplacementSet&) = delete;

  void add(ReplacementFile& file) { files_.push_back(&file); }
  bool empty() const { return files_.empty(); }

  void prepare();
  void install();
  void commit() {
    prepare();
    install();
  }
  // Every new file thrown away, the old ones left as they are.
  void discard() noexcept;

 private:
  [[noreturn]] void undoAndThrow(size_t installed);
  void syncDirectories() noexcept;

  std::vector<ReplacementFile*> files_;
};

}  // namespace gazetron
