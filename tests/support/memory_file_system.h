// A file system held in memory, for tests of steps that need no real disk.
//
// DOS names mean here what they mean on the POSIX back-end: "\" and "/" both
// separate directories; each component is looked up case-blind (ASCII
// letters only), an exact match winning, otherwise the first case-blind match
// in byte order; spaces at the end of a component do not count. A name that
// matches an existing file means that file for reading, replacing and
// deleting alike; a name that matches nothing takes the case as written. A
// name is resolved once and keeps its host name for the life of the object,
// so a file deleted and made again under the same name keeps its case.
//
// There is one tree, whose top is both the root and the current directory:
// "\NEWS.TXT" and "NEWS.TXT" are the same file, and "C:" is an ordinary
// directory name, as it is on POSIX. Host names are the resolved components
// joined by "/" ("C:/BBS/NEWS.TXT"); the top itself is ".". Directories
// exist only once made (`makeDirectory`); the top always exists.
//
// A replacement is a temporary file ".gazetron-N" beside its target until
// it is installed, when it takes the target's place (a new file, with an
// identity of its own), keeping the old file to put back should its set be
// undone; a replacement thrown away leaves nothing. Appended
// bytes are visible at once. A file open for reading keeps its contents when
// its name is removed or replaced, as an open POSIX file does. Failures throw PlatformError with
// the DOS text, the name as given and a host reason that begins with the host name of what is at
// fault.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/files.h"

namespace gazetron::testing {

class MemoryFileSystem : public FileSystem {
 public:
  // One file's bytes and marks.
  struct Contents;

  MemoryFileSystem();
  ~MemoryFileSystem() override;
  // Open files share their contents with the object that made them.
  MemoryFileSystem(const MemoryFileSystem&) = delete;
  MemoryFileSystem& operator=(const MemoryFileSystem&) = delete;

  std::unique_ptr<InputFile> openRead(const std::string& name) override;
  std::unique_ptr<OutputFile> openAppend(const std::string& name) override;
  std::unique_ptr<ReplacementFile> openReplacement(const std::string& name,
                                                   Keep keep = Keep::Nothing) override;
  // Refused where a replacement would fail: no directory to hold it, a
  // directory at the name, a read-only file, a closed directory.
  std::optional<PlatformError> replacementRefused(const std::string& name,
                                                  Keep keep = Keep::Nothing) override;
  void remove(const std::string& name) override;
  FileStamp stamp(const std::string& name) override;
  std::string hostName(const std::string& name) override;
  // Null while another lock of the same directory lives.
  std::unique_ptr<DirectoryLock> lockDirectory(const std::string& name) override;
  // Removes the temporary files no live replacement is writing.
  void removeStaleTemporaries(const std::string& directory) override;

  // The test's own hands. Those given a DOS name resolve it like the calls
  // above (and so fix the host name it keeps) and throw the same errors.

  // Makes the directory and any missing directory above it.
  void makeDirectory(const std::string& name);
  // Gives the file these contents, creating it when it is missing; a
  // read-only mark does not stop the test.
  void write(const std::string& name, std::string_view bytes);
  // Gives the file under exactly this host name ("/" between components)
  // these contents, as another program on a case-sensitive host could: the
  // way to put "news.txt" and "NEWS.TXT" side by side. Its directory must
  // exist.
  void writeHostFile(const std::string& hostName, std::string_view bytes);
  std::string read(const std::string& name);
  // A read-only file can be read, but opening it for appending, committing
  // a replacement of it or removing it fails with "Permission denied", as
  // the DOS read-only attribute makes it.
  void setReadOnly(const std::string& name, bool readOnly = true);
  // A directory closed to this run, as one whose permissions do not let
  // the run's user write it: no file can be made, replaced or removed in
  // it ("Permission denied"); its files can still be read and appended to.
  void closeDirectory(const std::string& name, bool closed = true);
  // A temporary file as a run killed outright leaves it.
  void leaveTemporary(const std::string& directory, std::string_view bytes);
  // The host name of every file (directories left out), in byte order.
  std::vector<std::string> files() const;
  // The names of the files and directories directly in a directory, in
  // byte order; empty for one that is not there.
  std::vector<std::string> list(const std::string& directory);

  // Names that do not start with "\" or "/" are taken from this directory
  // (a host name, "/" between components; the top of the tree by default),
  // as a process takes them from its current directory.
  void setWorkingDirectory(std::string hostDirectory);
  // Forgets the host names resolved so far, as a new process would: each
  // run of a board starts from the names on "disk".
  void forgetNames() { resolved_.clear(); }

 private:
  enum class Kind { kMissing, kFile, kDirectory };

  const std::string& resolve(const std::string& name);
  std::string lookUp(const std::string& name) const;
  std::string findInDirectory(const std::string& directory, const std::string& component) const;
  Kind kindOf(const std::string& host) const;
  // Throws "Path not found" unless the directory that would hold `host`
  // exists.
  void requireParent(const std::string& name, const std::string& host) const;
  // The file under `name`, which must exist; errors name `name`.
  const std::shared_ptr<Contents>& existingFile(const std::string& name,
                                                const std::string& host) const;
  // Gives the file at `host` the bytes, read-only or not; errors name `name`.
  void store(const std::string& name, const std::string& host, std::string_view bytes);
  // The file to write under a name: made when missing; a directory is refused.
  std::shared_ptr<Contents>& fileToWrite(const std::string& name, const std::string& host);

  // Every file and directory by host name; a directory holds no contents.
  std::map<std::string, std::shared_ptr<Contents>> entries_;
  std::unordered_map<std::string, std::string> resolved_;
  std::string workingDirectory_;
  std::uint64_t nextIdentity_ = 1;
  // The host names of the temporary files live replacements write, and of
  // the directories locked.
  std::shared_ptr<std::set<std::string>> liveTemporaries_;
  std::shared_ptr<std::set<std::string>> lockedDirectories_;
  std::set<std::string> closedDirectories_;
  // Throws "Permission denied" when the directory that would hold `host`
  // is closed.
  void requireOpenParent(const std::string& name, const std::string& host) const;

  class Replacement;
  friend class Replacement;
  std::shared_ptr<Contents> newContents(std::string bytes = {});
  std::string temporaryBeside(const std::string& host);
};

}  // namespace gazetron::testing
