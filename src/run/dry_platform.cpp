#include "run/dry_platform.h"

#include <functional>

#include "platform/platform_error.h"

namespace gazetron {

namespace {

// A file the run would have written: there, but with nothing kept in it.
class EmptyInputFile : public InputFile {
 public:
  explicit EmptyInputFile(FileStamp stamp) : stamp_(std::move(stamp)) {}
  const FileStamp& stamp() const override { return stamp_; }
  size_t readAt(std::uint64_t, char*, size_t) override { return 0; }

 private:
  FileStamp stamp_;
};

class DiscardedOutput : public OutputFile {
 public:
  void write(std::string_view) override {}
  void close() override {}
};

// The directory a DOS name is in, or empty for a plain name.
std::string directoryOf(const std::string& name) {
  size_t separator = name.find_last_of("\\/");
  if (separator == std::string::npos) return {};
  return separator == 0 ? name.substr(0, 1) : name.substr(0, separator);
}

}  // namespace

// What a replacement would be: checked where it would be put, then noted.
class DryReplacement : public ReplacementFile {
 public:
  DryReplacement(std::function<void()> commit) : commit_(std::move(commit)) {}
  void write(std::string_view) override {}
  void commit() override {
    if (commit_) commit_();
    commit_ = nullptr;
  }
  void discard() noexcept override { commit_ = nullptr; }

 private:
  std::function<void()> commit_;
};

std::unique_ptr<InputFile> DryFileSystem::openRead(const std::string& name) {
  const std::string host = hostName(name);
  auto change = changes_.find(host);
  if (change == changes_.end()) return target().openRead(name);
  if (change->second == Change::Removed) {
    throw PlatformError(kFileNotFound, name, host + ": removed by this run");
  }
  return std::make_unique<EmptyInputFile>(stamp(name));
}

std::unique_ptr<OutputFile> DryFileSystem::openAppend(const std::string& name) {
  const std::string host = hostName(name);
  if (!exists(*this, name)) {
    std::string directory = directoryOf(name);
    if (!directory.empty() && !isDirectory(target(), directory)) {
      throw PlatformError(kPathNotFound, name, host + ": there is no such directory");
    }
    changes_[host] = Change::Written;
  }
  return std::make_unique<DiscardedOutput>();
}

std::unique_ptr<ReplacementFile> DryFileSystem::openReplacement(const std::string& name, Keep) {
  const std::string host = hostName(name);
  std::string directory = directoryOf(name);
  if (!directory.empty() && !isDirectory(target(), directory)) {
    throw PlatformError(kPathNotFound, name, host + ": there is no such directory");
  }
  return std::make_unique<DryReplacement>([this, name, host] {
    if (isDirectory(target(), name)) {
      throw PlatformError(kPermissionDenied, name, host + ": a directory has this name");
    }
    changes_[host] = Change::Written;
  });
}

void DryFileSystem::remove(const std::string& name) {
  if (exists(*this, name)) changes_[hostName(name)] = Change::Removed;
}

// A file the run would have written is there and may be changed again; one
// it would have removed is gone.
FileStamp DryFileSystem::stamp(const std::string& name) {
  const std::string host = hostName(name);
  auto change = changes_.find(host);
  if (change == changes_.end()) return target().stamp(name);
  FileStamp stamp;
  stamp.exists = stamp.taken = stamp.writable = change->second == Change::Written;
  stamp.identity = (stamp.exists ? "written:" : "path:") + host;
  return stamp;
}

void DryFileSystem::removeStaleTemporaries(const std::string&) {}

void DryFileSystem::removeStaleTemporariesBehindLink(const std::string&) {}

}  // namespace gazetron
