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
  DryReplacement(std::string name, std::function<void()> check, std::function<void()> note)
      : name_(std::move(name)), check_(std::move(check)), note_(std::move(note)) {}
  void write(std::string_view) override {}
  void overwrite(std::uint64_t, std::string_view) override {}
  const std::string& name() const override { return name_; }
  void prepare() override {
    if (check_) check_();
  }
  void install() override {
    if (note_) note_();
    discard();
  }
  bool undo() noexcept override { return true; }
  void settle() noexcept override {}
  std::string directory() const override { return directoryOf(name_); }
  void syncDirectory() noexcept override {}
  void discard() noexcept override {
    check_ = nullptr;
    note_ = nullptr;
  }

 private:
  std::string name_;
  std::function<void()> check_;
  std::function<void()> note_;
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

// A file made, replaced or removed needs of its directory what a
// replacement does; the real host says whether it would allow it.
void DryFileSystem::requireChangeable(const std::string& name, Keep keep) {
  if (auto refusal = target().replacementRefused(name, keep)) throw *refusal;
}

void DryFileSystem::note(const std::string& name, const std::string& host, Change change) {
  if (changes_.count(host) == 0) order_.push_back({host, change, exists(target(), name)});
  changes_[host] = change;
}

std::unique_ptr<OutputFile> DryFileSystem::openAppend(const std::string& name) {
  if (!exists(*this, name)) {
    requireChangeable(name, Keep::Nothing);
    note(name, hostName(name), Change::Written);
  }
  return std::make_unique<DiscardedOutput>();
}

std::unique_ptr<ReplacementFile> DryFileSystem::openReplacement(const std::string& name,
                                                                Keep keep) {
  const std::string host = hostName(name);
  // What would refuse the replacement (a directory in the way included) is
  // asked of the host now, as the run meets it.
  requireChangeable(name, keep);
  return std::make_unique<DryReplacement>(
      name, nullptr, [this, name, host] { note(name, host, Change::Written); });
}

void DryFileSystem::remove(const std::string& name) {
  if (!exists(*this, name)) return;
  const std::string host = hostName(name);
  if (changes_.count(host) == 0) requireChangeable(name, Keep::Nothing);
  note(name, host, Change::Removed);
}

std::vector<DryFileSystem::Changed> DryFileSystem::changes() const {
  std::vector<Changed> inOrder = order_;
  for (Changed& changed : inOrder) changed.change = changes_.at(changed.hostName);
  return inOrder;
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
