// Files under DOS-style names ("C:\NEWS\GAZETRON.CFG"). The back-end maps a
// name to a host file; on POSIX "\" separates directories and every
// component is found case-blind. Every failure throws PlatformError.
//
// Nothing is ever written in place: a file is replaced by writing its new
// contents to a temporary file beside it, which is flushed to disk and
// renamed over the name only when complete. Until then, and whenever the
// run stops first (an error, a signal), the old file stays exactly as it
// was and the temporary file goes. Files that belong together (the
// bulletins, the copies) are replaced as one set (platform/replacement_set.h):
// all of them or none.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform_error.h"

namespace gazetron {

// Which file a name means, and how it stood when it was looked at.
struct FileStamp {
  // The name leads to a file or a directory.
  bool exists = false;
  // Something is at the name itself, a link that leads nowhere included.
  bool taken = false;
  // The name leads to a directory.
  bool directory = false;
  // The file may be changed: the host allows this run to write it and the
  // file is not marked read-only for everybody. Only a stamp of a name
  // says so; an open file's own stamp leaves it false.
  bool writable = false;
  // The file itself (device and inode, or volume and file index); for a name
  // with no file, its resolved path. Two names with the same identity are
  // one file, however they are spelled.
  std::string identity;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // host time, as fine as the host keeps it

  // The same file, there or not, at the same size and time. What the host
  // allows is no part of it.
  bool operator==(const FileStamp& other) const {
    return exists == other.exists && identity == other.identity && size == other.size &&
           modified == other.modified;
  }
};

// A file open for reading: how it stood when it was opened, and its bytes
// from any offset, read as often as wanted (as leveldb's RandomAccessFile
// offers them). Lines are cut from the bytes by platform/forward_lines.h.
class InputFile {
 public:
  virtual ~InputFile() = default;
  // The file as it stood when it was opened.
  virtual const FileStamp& stamp() const = 0;
  // Up to `size` bytes from `offset` into `block`; fewer only at the end of
  // the file.
  virtual size_t readAt(std::uint64_t offset, char* block, size_t size) = 0;
};

class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // Bytes are written untranslated.
  virtual void write(std::string_view bytes) = 0;
  // The same, for bytes that end the file: a host that gathers writes into
  // blocks hands them on at once, after what waits, without copying them.
  virtual void writeNow(std::string_view bytes) { write(bytes); }
  // Flushes and closes; a write error that shows only now is thrown here.
  // Closing twice does nothing.
  virtual void close() = 0;
};

// The new contents of a file, on their way in. `close` (or `commit`)
// flushes them to disk and renames them over the name; destroying the
// object before that throws them away and leaves the name as it was.
//
// A commit is taken in steps, which a ReplacementSet takes for several
// files together: `prepare` each, then `install` each, then `settle` each
// (or, when an install fails, `undo` those installed before it). Once
// discarded, a replacement's steps do nothing.
class ReplacementFile : public OutputFile {
 public:
  void close() override { commit(); }
  // This file as a set of its own.
  void commit();
  // Throws the new contents away; after `install`, nothing is left to
  // throw away.
  virtual void discard() noexcept = 0;

  // Writes `bytes` over those written from `offset` on, all of which were
  // written already; before `prepare`. For a file whose head can be known
  // only once its end is written.
  virtual void overwrite(std::uint64_t offset, std::string_view bytes) = 0;

  // The name it replaces, as the program formed it.
  virtual const std::string& name() const = 0;
  // Everything written reaches the disk and the temporary file is closed;
  // a name the new file could not take (a directory has it) fails here
  // too. Nothing visible changes.
  virtual void prepare() = 0;
  // The new file takes the name. The old file, when there is one, is kept
  // aside (if the host can keep it) until `settle` or `undo`. On a throw
  // the name is as it was.
  virtual void install() = 0;
  // After `install`: the old file is back under its name, or the name is
  // free again when there was none. False when the host refused, or could
  // not keep the old file aside: the new file then stays.
  virtual bool undo() noexcept = 0;
  // After `install`: the old file is let go for good.
  virtual void settle() noexcept = 0;
  // The directory the name is in, as the host names it, and putting its
  // entries (the new name) on disk.
  virtual std::string directory() const = 0;
  virtual void syncDirectory() noexcept = 0;
};

// How a replacement treats the file it replaces.
enum class Keep {
  Nothing,  // the new file is made as any new file is
  // The new file keeps the old one's permissions, owner and group; when the
  // run may not give it that owner, the replacement is refused (Permission
  // denied) before anything changes. A name that is a link is replaced
  // where the link leads, and the link stays.
  OwnerAndMode,
};

// Held by the one run that works on a directory; the host drops it when the
// process ends, however it ends, so no stale lock is ever left behind.
//
// A lock the host could not give for another reason than another run
// holding it (a file system without locks, a directory this user may not
// open) holds nothing and says why: the run goes on, but a second run at the
// same time would not be noticed.
class DirectoryLock {
 public:
  DirectoryLock() = default;
  explicit DirectoryLock(std::string notHeldBecause) : notHeldBecause_(std::move(notHeldBecause)) {}
  virtual ~DirectoryLock() = default;

  // Empty for a lock that holds, and for a directory that is not there (no
  // run can work in it); otherwise the host's reason, naming the directory.
  const std::string& notHeldBecause() const { return notHeldBecause_; }

 private:
  std::string notHeldBecause_;
};

// The operations only a host can do; everything else about files is said
// with them in the functions below.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Regular files only (a link to one is fine): a FIFO, a device or a
  // directory is refused without blocking.
  virtual std::unique_ptr<InputFile> openRead(const std::string& name) = 0;
  // Creates the file when it is missing; writes go to its end. Only used
  // to make an empty file.
  virtual std::unique_ptr<OutputFile> openAppend(const std::string& name) = 0;
  // The file's new contents, to be committed; a name that is a link is
  // replaced by a file of its own unless `keep` says otherwise.
  virtual std::unique_ptr<ReplacementFile> openReplacement(const std::string& name,
                                                           Keep keep = Keep::Nothing) = 0;
  // Whether the host would let this run, as the user it runs as, put a
  // replacement at the name (openReplacement with `keep`, then its commit):
  // nothing when it would, otherwise the error that would stop it, whose
  // host reason says what stands in the way (the directory, the user, the
  // owner or group to keep). It only looks: nothing is made, changed or
  // removed, so `--check` asks it of the real host.
  virtual std::optional<PlatformError> replacementRefused(const std::string& name,
                                                          Keep keep = Keep::Nothing) = 0;
  // A name with no file is no error: there is nothing left to remove.
  virtual void remove(const std::string& name) = 0;
  virtual FileStamp stamp(const std::string& name) = 0;
  // The host's name for the file, as given to other programs and shown to
  // the operator: the absolute path, each part that exists in the case the
  // host keeps it ("/" between parts on POSIX, drive and "\" on Windows).
  virtual std::string hostName(const std::string& name) = 0;
  // The lock of a directory for this run, or null when another run holds
  // it. It is the directory's own, however the name is spelled: every name
  // that leads to the directory meets the same lock. A directory that is
  // not there needs none: the lock is then an empty one, and the run meets
  // the error where it uses the directory.
  virtual std::unique_ptr<DirectoryLock> lockDirectory(const std::string& name) = 0;
  // Removes the temporary files that a run of this program killed outright
  // left in a directory, and nothing else: a file of this program's
  // temporary name pattern, a plain file (no directory, no link) of the user
  // this run runs as, that no live program holds and that has not changed
  // for a minute.
  virtual void removeStaleTemporaries(const std::string& directory) = 0;
  // The same, when the name is a link to a file in another directory, for
  // that directory: a replacement that keeps the old file is made there.
  // Nothing otherwise; a host that never follows such a link does nothing.
  virtual void removeStaleTemporariesBehindLink(const std::string& /*name*/) {}
  // How the operator typed a name before the program upper-cased it (the
  // home directory from the environment). A host whose names have case
  // looks for each part of it, and of the names that begin with it, as
  // typed where the part is not there in upper case; a case-blind host has
  // no use for it.
  virtual void typedAs(const std::string& /*name*/, const std::string& /*asTyped*/) {}
  // Whether a file may be replaced while this run holds it open for
  // reading, the open file still reading the old contents (POSIX). Where
  // not (Windows), it has to be let go first.
  virtual bool replacesOpenFiles() const { return true; }
};

// True when anything is at the name (see FileStamp::taken); false for a
// name no file can have (empty, or holding a NUL byte).
bool exists(FileSystem& files, const std::string& name);
// True when the name leads to a directory; false for a name no file can
// have.
bool isDirectory(FileSystem& files, const std::string& name);
// True when the file may be changed (see FileStamp::writable).
bool isWritable(FileSystem& files, const std::string& name);
// A copy of `source` under `target`, made as a replacement: the old target
// stays whole until the copy is complete.
void copyFile(FileSystem& files, const std::string& source, const std::string& target);
// The same copy, written but not yet committed, for a set of copies.
std::unique_ptr<ReplacementFile> writeCopy(FileSystem& files, const std::string& source,
                                           const std::string& target);

}  // namespace gazetron
