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
  const std::string host = real_.hostName(name);
  auto change = changes_.find(host);
  if (change == changes_.end()) return real_.openRead(name);
  if (change->second == Change::Removed) {
    throw PlatformError(kFileNotFound, name, host + ": removed by this run");
  }
  return std::make_unique<EmptyInputFile>(stamp(name));
}

std::unique_ptr<OutputFile> DryFileSystem::openAppend(const std::string& name) {
  const std::string host = real_.hostName(name);
  if (!exists(name)) {
    std::string directory = directoryOf(name);
    if (!directory.empty() && !real_.isDirectory(directory)) {
      throw PlatformError(kPathNotFound, name, host + ": there is no such directory");
    }
    changes_[host] = Change::Written;
  }
  return std::make_unique<DiscardedOutput>();
}

std::unique_ptr<ReplacementFile> DryFileSystem::openReplacement(const std::string& name, Keep) {
  const std::string host = real_.hostName(name);
  std::string directory = directoryOf(name);
  if (!directory.empty() && !real_.isDirectory(directory)) {
    throw PlatformError(kPathNotFound, name, host + ": there is no such directory");
  }
  return std::make_unique<DryReplacement>([this, name, host] {
    if (real_.isDirectory(name)) {
      throw PlatformError(kPermissionDenied, name, host + ": a directory has this name");
    }
    changes_[host] = Change::Written;
  });
}

void DryFileSystem::copy(const std::string& source, const std::string& target) {
  if (!exists(source)) {
    throw PlatformError(kFileNotFound, source, real_.hostName(source) + ": no such file");
  }
  openReplacement(target)->commit();
}

bool DryFileSystem::exists(const std::string& name) {
  if (name.empty() || name.find('\0') != std::string::npos) return false;
  auto change = changes_.find(real_.hostName(name));
  if (change != changes_.end()) return change->second == Change::Written;
  return real_.exists(name);
}

bool DryFileSystem::isDirectory(const std::string& name) { return real_.isDirectory(name); }

bool DryFileSystem::isWritable(const std::string& name) {
  auto change = changes_.find(real_.hostName(name));
  if (change != changes_.end()) return change->second == Change::Written;
  return real_.isWritable(name);
}

void DryFileSystem::remove(const std::string& name) {
  if (exists(name)) changes_[real_.hostName(name)] = Change::Removed;
}

FileStamp DryFileSystem::stamp(const std::string& name) {
  const std::string host = real_.hostName(name);
  auto change = changes_.find(host);
  if (change == changes_.end()) return real_.stamp(name);
  FileStamp stamp;
  stamp.exists = change->second == Change::Written;
  stamp.identity = (stamp.exists ? "written:" : "path:") + host;
  return stamp;
}

std::string DryFileSystem::hostName(const std::string& name) { return real_.hostName(name); }

std::unique_ptr<DirectoryLock> DryFileSystem::lockDirectory(const std::string& name) {
  return real_.lockDirectory(name);
}

void DryFileSystem::removeStaleTemporaries(const std::string&) {}

}  // namespace gazetron
