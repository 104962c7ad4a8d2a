// The real file system under DOS names, for POSIX hosts.
#pragma once

#include "platform/dos_names_posix.h"
#include "platform/files.h"

namespace gazetron {

// Keeps no state of its own beyond a reference to the DosNames it was built with, so file systems
// built on the same DosNames share whatever that object holds.
class PosixFileSystem : public FileSystem {
 public:
  explicit PosixFileSystem(DosNames& names) : names_(names) {}

  std::unique_ptr<InputFile> openRead(const std::string& name) override;
  std::unique_ptr<OutputFile> openAppend(const std::string& name) override;
  // Default arguments go by the static type of the call: this one counts only for calls made
  // through PosixFileSystem itself, while a call through FileSystem takes the default declared
  // there.
  std::unique_ptr<ReplacementFile> openReplacement(const std::string& name,
                                                   Keep keep = Keep::Nothing) override;
  std::optional<PlatformError> replacementRefused(const std::string& name,
                                                  Keep keep = Keep::Nothing) override;
  void remove(const std::string& name) override;
  FileStamp stamp(const std::string& name) override;
  std::string hostName(const std::string& name) override;
  std::unique_ptr<DirectoryLock> lockDirectory(const std::string& name) override;
  void removeStaleTemporaries(const std::string& directory) override;
  void removeStaleTemporariesBehindLink(const std::string& name) override;
  void typedAs(const std::string& name, const std::string& asTyped) override {
    names_.typedAs(name, asTyped);
  }

 private:
  const std::string& resolve(const std::string& name);

  // Borrowed, not owned: the DosNames has to outlive this object.
  DosNames& names_;
};

}  // namespace gazetron
