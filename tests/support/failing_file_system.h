// A file layer wrapper that fails on request: every call goes through to the
// real file layer unless `failWhen` says no, and then it throws the platform
// error a full disk gives, before the real layer is touched (a refused undo
// reports failure instead). Writes to the files it opens and each step of
// their commits are asked too, so a failure can come midway through a file
// or a set.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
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
  // "removeStaleTemporariesBehindLink"; for the files it opens "write" and
  // "close"; for the steps of a replacement's commit "prepare" (its bytes
  // flushed to disk), "rename" and, should its set be undone, "undo") and
  // the DOS name it concerns. The callback may also act, as another program
  // would, before it answers.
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
    void overwrite(std::uint64_t offset, std::string_view bytes) override {
      owner_.check("write", name_);
      real_->overwrite(offset, bytes);
    }
    const std::string& name() const override { return real_->name(); }
    void prepare() override {
      owner_.check("prepare", name_);
      real_->prepare();
    }
    void install() override {
      owner_.check("rename", name_);
      real_->install();
    }
    // A refused undo leaves the new file in place, as a host that cannot
    // rename the old one back does.
    bool undo() noexcept override { return !owner_.refuses("undo", name_) && real_->undo(); }
    void settle() noexcept override { real_->settle(); }
    std::string directory() const override { return real_->directory(); }
    void syncDirectory() noexcept override { real_->syncDirectory(); }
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
    if (refuses(operation, name)) {
      throw PlatformError(kDiskFull, name, "failure requested by the test");
    }
  }
  // The bulletins written on threads of their own ask too.
  bool refuses(std::string_view operation, const std::string& name) noexcept {
    try {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      calls.push_back(std::string(operation) + " " + name);
      return failWhen_ && failWhen_(operation, name);
    } catch (...) {
      return true;
    }
  }

  FailWhen failWhen_;
  std::recursive_mutex mutex_;
};

}  // namespace gazetron::testing
