// A file system that hands every call on to another one, as leveldb's
// EnvWrapper does: a view of the host or a test double derives from it and
// overrides only the calls it changes.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace gazetron {

class FileSystemWrapper : public FileSystem {
 public:
  // `target` must outlive this object.
  explicit FileSystemWrapper(FileSystem& target) : target_(target) {}

  std::unique_ptr<InputFile> openRead(const std::string& name) override {
    beforeCall("openRead", name);
    return target_.openRead(name);
  }
  std::unique_ptr<OutputFile> openAppend(const std::string& name) override {
    beforeCall("openAppend", name);
    return target_.openAppend(name);
  }
  std::unique_ptr<ReplacementFile> openReplacement(const std::string& name,
                                                   Keep keep = Keep::Nothing) override {
    beforeCall("openReplacement", name);
    return target_.openReplacement(name, keep);
  }
  std::optional<PlatformError> replacementRefused(const std::string& name,
                                                  Keep keep = Keep::Nothing) override {
    beforeCall("replacementRefused", name);
    return target_.replacementRefused(name, keep);
  }
  void remove(const std::string& name) override {
    beforeCall("remove", name);
    target_.remove(name);
  }
  FileStamp stamp(const std::string& name) override {
    beforeCall("stamp", name);
    return target_.stamp(name);
  }
  std::string hostName(const std::string& name) override {
    beforeCall("hostName", name);
    return target_.hostName(name);
  }
  std::unique_ptr<DirectoryLock> lockDirectory(const std::string& name) override {
    beforeCall("lockDirectory", name);
    return target_.lockDirectory(name);
  }
  void removeStaleTemporaries(const std::string& directory) override {
    beforeCall("removeStaleTemporaries", directory);
    target_.removeStaleTemporaries(directory);
  }
  void removeStaleTemporariesBehindLink(const std::string& name) override {
    beforeCall("removeStaleTemporariesBehindLink", name);
    target_.removeStaleTemporariesBehindLink(name);
  }
  void typedAs(const std::string& name, const std::string& asTyped) override {
    target_.typedAs(name, asTyped);
  }
  bool replacesOpenFiles() const override { return target_.replacesOpenFiles(); }

  FileSystem& target() const { return target_; }

 protected:
  // Told the call (its name above) and the DOS name it concerns before the
  // call is handed on; a wrapper that watches or refuses every call
  // overrides this alone. It may throw, and the call is then not made.
  virtual void beforeCall(std::string_view /*operation*/, const std::string& /*name*/) {}

 private:
  FileSystem& target_;
};

}  // namespace gazetron
