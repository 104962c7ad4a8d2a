// A file layer wrapper that fails on request: every call goes through to the
// real file layer unless `failWhen` says no, and then it throws the platform
// error a full disk gives, before the real layer is touched. Writes to and
// commits of the files it opens are asked too, so a failure can come midway
// through a file.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system_wrapper.h"
#include "platform/platform_error.h"

namespace gazetron::testing {

class FailingFileSystem : public FileSystemWrapper {
 public:
  // Asked before each call with the operation ("openRead", "openAppend",
  // "openReplacement", "replacementRefused", "remove", "stamp", "hostName",
  // "lockDirectory", "removeStaleTemporaries",
  // "removeStaleTemporariesBehindLink", and for the files it opens "write",
  // "close" and "commit") and the DOS name it concerns.
  using FailWhen = std::function<bool(std::string_view operation, const std::string& name)>;

  explicit FailingFileSystem(FileSystem& real, FailWhen failWhen = {})
      : FileSystemWrapper(real), failWhen_(std::move(failWhen)) {}

  std::unique_ptr<OutputFile> openAppend(const std::string& name) override {
    return std::make_unique<Appending>(*this, name, FileSystemWrapper::openAppend(name));
  }
  std::unique_ptr<ReplacementFile> openReplacement(const std::string& name,
                                                   Keep keep = Keep::Nothing) override {
    return std::make_unique<Replacing>(*this, name, FileSystemWrapper::openReplacement(name, keep));
  }

  // Every call asked about, as "operation name", failed ones included.
  std::vector<std::string> calls;

 private:
  class Appending : public OutputFile {
   public:
    Appending(FailingFileSystem& owner, std::string name, std::unique_ptr<OutputFile> real)
        : owner_(owner), name_(std::move(name)), real_(std::move(real)) {}
    void write(std::string_view bytes) override {
      owner_.check("write", name_);
      real_->write(bytes);
    }
    void close() override {
      owner_.check("close", name_);
      real_->close();
    }

   private:
    FailingFileSystem& owner_;
    std::string name_;
    std::unique_ptr<OutputFile> real_;
  };

  class Replacing : public ReplacementFile {
   public:
    Replacing(FailingFileSystem& owner, std::string name, std::unique_ptr<ReplacementFile> real)
        : owner_(owner), name_(std::move(name)), real_(std::move(real)) {}
    void write(std::string_view bytes) override {
      owner_.check("write", name_);
      real_->write(bytes);
    }
    void commit() override {
      owner_.check("commit", name_);
      real_->commit();
    }
    void discard() noexcept override { real_->discard(); }

   private:
    FailingFileSystem& owner_;
    std::string name_;
    std::unique_ptr<ReplacementFile> real_;
  };

  void beforeCall(std::string_view operation, const std::string& name) override {
    check(operation, name);
  }

  void check(std::string_view operation, const std::string& name) {
    calls.push_back(std::string(operation) + " " + name);
    if (failWhen_ && failWhen_(operation, name)) {
      throw PlatformError(kDiskFull, name, "failure requested by the test");
    }
  }

  FailWhen failWhen_;
};

}  // namespace gazetron::testing
