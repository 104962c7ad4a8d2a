// A file layer wrapper that fails on request: every call goes through to the
// real file layer unless `failWhen` says no, and then it throws the platform
// error a full disk gives, before the real layer is touched. Writes to and
// closes of the files it opens are asked too, so a failure can come midway
// through a file.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/platform_error.h"

namespace gazetron::testing {

class FailingFileSystem : public FileSystem {
 public:
  // Asked before each call with the operation ("openRead", "openWrite",
  // "openAppend", "exists", "remove", "replaceContents", "hostName",
  // "write", "close") and the DOS name it concerns.
  using FailWhen = std::function<bool(std::string_view operation, const std::string& name)>;

  explicit FailingFileSystem(FileSystem& real, FailWhen failWhen = {})
      : real_(real), failWhen_(std::move(failWhen)) {}

  std::unique_ptr<InputFile> openRead(const std::string& name) override {
    check("openRead", name);
    return real_.openRead(name);
  }
  std::unique_ptr<OutputFile> openWrite(const std::string& name) override {
    check("openWrite", name);
    return std::make_unique<File>(*this, name, real_.openWrite(name));
  }
  std::unique_ptr<OutputFile> openAppend(const std::string& name) override {
    check("openAppend", name);
    return std::make_unique<File>(*this, name, real_.openAppend(name));
  }
  bool exists(const std::string& name) override {
    check("exists", name);
    return real_.exists(name);
  }
  void remove(const std::string& name) override {
    check("remove", name);
    real_.remove(name);
  }
  void replaceContents(const std::string& name, std::string_view contents) override {
    check("replaceContents", name);
    real_.replaceContents(name, contents);
  }
  std::string hostName(const std::string& name) override {
    check("hostName", name);
    return real_.hostName(name);
  }

  // Every call asked about, as "operation name", failed ones included.
  std::vector<std::string> calls;

 private:
  class File : public OutputFile {
   public:
    File(FailingFileSystem& owner, std::string name, std::unique_ptr<OutputFile> real)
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

  void check(std::string_view operation, const std::string& name) {
    calls.push_back(std::string(operation) + " " + name);
    if (failWhen_ && failWhen_(operation, name)) {
      throw PlatformError(kDiskFull, name, "failure requested by the test");
    }
  }

  FileSystem& real_;
  FailWhen failWhen_;
};

}  // namespace gazetron::testing
