#include "support/memory_file_system.h"

#include <algorithm>
#include <utility>

#include "platform/dos_name_match.h"
#include "platform/platform_error.h"

namespace gazetron::testing {

struct MemoryFileSystem::Contents {
  std::string bytes;
  bool readOnly = false;
  std::uint64_t identity = 0;
  std::int64_t version = 0;  // raised at every change: the file's modification time
};

namespace {

// The host's reasons, worded as a POSIX host words them.
constexpr const char* kNoSuchFile = "No such file or directory";
constexpr const char* kNotADirectory = "Not a directory";
constexpr const char* kIsADirectory = "Is a directory";
constexpr const char* kFileExists = "File exists";
constexpr const char* kReadOnlyFile = "the file is read-only";
constexpr const char* kNoAccess = "Permission denied";

// Host names have no leading "/"; the top of the tree is "".
std::string join(const std::string& directory, const std::string& name) {
  return directory.empty() ? name : directory + "/" + name;
}

std::string parentOf(const std::string& host) {
  size_t slash = host.rfind('/');
  return slash == std::string::npos ? std::string{} : host.substr(0, slash);
}

std::string baseOf(const std::string& host) {
  size_t slash = host.rfind('/');
  return slash == std::string::npos ? host : host.substr(slash + 1);
}

// Components joined by single "/", none of them "." or "..".
bool isHostName(const std::string& host) {
  if (host.find('\0') != std::string::npos) return false;
  size_t start = 0;
  while (start <= host.size()) {
    size_t end = std::min(host.find('/', start), host.size());
    std::string_view component = std::string_view(host).substr(start, end - start);
    if (component.empty() || component == "." || component == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string shown(const std::string& host) { return host.empty() ? "." : host; }

[[noreturn]] void fail(const char* dosText, const std::string& name, const std::string& host,
                       const char* reason) {
  throw PlatformError(dosText, name, shown(host) + ": " + reason);
}

class MemoryInputFile : public InputFile {
 public:
  MemoryInputFile(std::shared_ptr<const std::string> bytes, FileStamp stamp)
      : bytes_(std::move(bytes)), stamp_(std::move(stamp)) {}

  const FileStamp& stamp() const override { return stamp_; }
  size_t readAt(std::uint64_t offset, char* block, size_t size) override {
    if (offset >= bytes_->size()) return 0;
    return bytes_->copy(block, size, static_cast<size_t>(offset));
  }

 private:
  std::shared_ptr<const std::string> bytes_;
  FileStamp stamp_;
};

// Appends to a file's contents.
class MemoryAppendFile : public OutputFile {
 public:
  explicit MemoryAppendFile(std::shared_ptr<MemoryFileSystem::Contents> contents)
      : contents_(std::move(contents)) {}

  void write(std::string_view bytes) override {
    if (!contents_) return;
    contents_->bytes.append(bytes);
    ++contents_->version;
  }
  void close() override { contents_.reset(); }

 private:
  std::shared_ptr<MemoryFileSystem::Contents> contents_;
};

class LockHolder : public DirectoryLock {
 public:
  LockHolder(std::shared_ptr<std::set<std::string>> locked, std::string host)
      : locked_(std::move(locked)), host_(std::move(host)) {}
  ~LockHolder() override { locked_->erase(host_); }

 private:
  std::shared_ptr<std::set<std::string>> locked_;
  std::string host_;
};

bool isTemporaryName(std::string_view base) {
  return base.substr(0, 10) == ".gazetron-" && base.size() > 10;
}

}  // namespace

MemoryFileSystem::MemoryFileSystem()
    : liveTemporaries_(std::make_shared<std::set<std::string>>()),
      lockedDirectories_(std::make_shared<std::set<std::string>>()) {}
MemoryFileSystem::~MemoryFileSystem() = default;

// ---- names ----

const std::string& MemoryFileSystem::resolve(const std::string& name) {
  if (name.empty()) throw PlatformError(kBadFileName, name, "the name is empty");
  // A host would end the name at the NUL byte and use another file.
  if (name.find('\0') != std::string::npos) {
    throw PlatformError(kBadFileName, name, "the name holds a NUL byte");
  }
  auto found = resolved_.find(name);
  if (found != resolved_.end()) return found->second;
  return resolved_.emplace(name, lookUp(name)).first->second;
}

std::string MemoryFileSystem::lookUp(const std::string& name) const {
  const bool rooted = name.front() == '\\' || name.front() == '/';
  std::string host = rooted ? std::string{} : workingDirectory_;
  bool searching = true;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = std::min(name.find_first_of("\\/", start), name.size());
    std::string component = dosNamePart(std::string_view(name).substr(start, end - start));
    start = end + 1;
    if (component.empty()) continue;
    // "." and ".." step only from a directory that is there. Below anything
    // else they stay in the host name, which then names nothing, as the
    // host finds nothing there either.
    if ((component == "." || component == "..") && searching && kindOf(host) == Kind::kDirectory) {
      if (component == "..") host = parentOf(host);
      continue;
    }
    if (searching) {
      std::string match = findInDirectory(host, component);
      if (!match.empty()) {
        host = join(host, match);
        continue;
      }
      searching = false;
    }
    host = join(host, component);
  }
  return host;
}

std::string MemoryFileSystem::findInDirectory(const std::string& directory,
                                              const std::string& component) const {
  if (kindOf(directory) != Kind::kDirectory) return {};
  const std::string prefix = directory.empty() ? std::string{} : directory + "/";
  return matchDosName(
      component,
      [&](const std::string& exact) { return entries_.count(join(directory, exact)) != 0; },
      [&](const std::function<void(std::string_view)>& visit) {
        // The entries of one directory are consecutive, with those of the
        // directories in it among them.
        for (auto it = entries_.lower_bound(prefix);
             it != entries_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
          std::string_view child = std::string_view(it->first).substr(prefix.size());
          if (child.find('/') == std::string_view::npos) visit(child);
        }
      });
}

MemoryFileSystem::Kind MemoryFileSystem::kindOf(const std::string& host) const {
  if (host.empty()) return Kind::kDirectory;
  auto found = entries_.find(host);
  if (found == entries_.end()) return Kind::kMissing;
  return found->second ? Kind::kFile : Kind::kDirectory;
}

void MemoryFileSystem::requireParent(const std::string& name, const std::string& host) const {
  Kind parent = kindOf(parentOf(host));
  if (parent == Kind::kDirectory) return;
  fail(kPathNotFound, name, host, parent == Kind::kFile ? kNotADirectory : kNoSuchFile);
}

void MemoryFileSystem::requireOpenParent(const std::string& name, const std::string& host) const {
  const std::string parent = parentOf(host);
  if (closedDirectories_.count(parent) != 0) {
    throw PlatformError(kPermissionDenied, name, shown(parent) + ": " + kNoAccess);
  }
}

const std::shared_ptr<MemoryFileSystem::Contents>& MemoryFileSystem::existingFile(
    const std::string& name, const std::string& host) const {
  requireParent(name, host);
  switch (kindOf(host)) {
    case Kind::kMissing:
      fail(kFileNotFound, name, host, kNoSuchFile);
    case Kind::kDirectory:
      fail(kPermissionDenied, name, host, kIsADirectory);
    case Kind::kFile:
      break;
  }
  return entries_.at(host);
}

// ---- files ----

std::shared_ptr<MemoryFileSystem::Contents> MemoryFileSystem::newContents(std::string bytes) {
  auto contents = std::make_shared<Contents>();
  contents->bytes = std::move(bytes);
  contents->identity = nextIdentity_++;
  contents->version = 1;
  return contents;
}

std::unique_ptr<InputFile> MemoryFileSystem::openRead(const std::string& name) {
  const std::string& host = resolve(name);
  const std::shared_ptr<Contents>& file = existingFile(name, host);
  // The open file shares the contents but sees only their bytes.
  return std::make_unique<MemoryInputFile>(std::shared_ptr<const std::string>(file, &file->bytes),
                                           stamp(name));
}

std::shared_ptr<MemoryFileSystem::Contents>& MemoryFileSystem::fileToWrite(
    const std::string& name, const std::string& host) {
  requireParent(name, host);
  switch (kindOf(host)) {
    case Kind::kDirectory:
      fail(kPermissionDenied, name, host, kIsADirectory);
    case Kind::kMissing:
      entries_[host] = newContents();
      break;
    case Kind::kFile:
      break;
  }
  return entries_.at(host);
}

std::unique_ptr<OutputFile> MemoryFileSystem::openAppend(const std::string& name) {
  const std::string& host = resolve(name);
  if (kindOf(host) == Kind::kMissing) {
    requireParent(name, host);
    requireOpenParent(name, host);
  }
  const std::shared_ptr<Contents>& file = fileToWrite(name, host);
  if (file->readOnly) fail(kPermissionDenied, name, host, kReadOnlyFile);
  return std::make_unique<MemoryAppendFile>(file);
}

std::string MemoryFileSystem::temporaryBeside(const std::string& host) {
  std::string directory = parentOf(host);
  for (;;) {
    std::string temporary = join(directory, ".gazetron-" + std::to_string(nextIdentity_++));
    if (kindOf(temporary) == Kind::kMissing) return temporary;
  }
}

// The new contents live in a temporary file until they take the target's
// place.
class MemoryFileSystem::Replacement : public ReplacementFile {
 public:
  Replacement(MemoryFileSystem& files, std::string name, std::string host)
      : files_(files), name_(std::move(name)), host_(std::move(host)) {
    files_.requireParent(name_, host_);
    files_.requireOpenParent(name_, host_);
    if (files_.kindOf(host_) == Kind::kDirectory)
      fail(kPermissionDenied, name_, host_, kIsADirectory);
    temporary_ = files_.temporaryBeside(host_);
    contents_ = files_.newContents();
    files_.entries_[temporary_] = contents_;
    files_.liveTemporaries_->insert(temporary_);
  }
  ~Replacement() override { discard(); }

  void write(std::string_view bytes) override {
    if (contents_) contents_->bytes.append(bytes);
  }
  void overwrite(std::uint64_t offset, std::string_view bytes) override {
    if (contents_) contents_->bytes.replace(static_cast<size_t>(offset), bytes.size(), bytes);
  }

  const std::string& name() const override { return name_; }

  // The checks a host makes as it renames: they fail here already, so
  // that a set finds them before any file of it changes. A read-only file
  // is an exception: it refuses only the rename itself, as on Windows.
  void prepare() override {
    if (!contents_) return;
    try {
      files_.requireParent(name_, host_);
      files_.requireOpenParent(name_, host_);
      if (files_.kindOf(host_) == Kind::kDirectory) {
        fail(kPermissionDenied, name_, host_, kIsADirectory);
      }
    } catch (...) {
      discard();
      throw;
    }
  }

  void install() override {
    if (!contents_) return;
    files_.requireParent(name_, host_);
    Kind kind = files_.kindOf(host_);
    if (kind == Kind::kDirectory) fail(kPermissionDenied, name_, host_, kIsADirectory);
    if (kind == Kind::kFile && files_.entries_.at(host_)->readOnly) {
      fail(kPermissionDenied, name_, host_, kReadOnlyFile);
    }
    std::shared_ptr<Contents>& entry = files_.entries_[host_];
    old_ = std::move(entry);
    entry = std::move(contents_);
    contents_.reset();
    files_.entries_.erase(temporary_);
    files_.liveTemporaries_->erase(temporary_);
    installed_ = true;
  }

  bool undo() noexcept override {
    if (!installed_) return true;
    installed_ = false;
    auto entry = files_.entries_.find(host_);
    if (old_ && entry != files_.entries_.end()) {
      entry->second = std::move(old_);
    } else if (entry != files_.entries_.end()) {
      files_.entries_.erase(entry);
    }
    old_.reset();
    return true;
  }

  void settle() noexcept override {
    old_.reset();
    installed_ = false;
  }

  std::string directory() const override { return parentOf(host_); }
  void syncDirectory() noexcept override {}

  void discard() noexcept override {
    if (!contents_) return;
    files_.entries_.erase(temporary_);
    files_.liveTemporaries_->erase(temporary_);
    contents_.reset();
  }

 private:
  MemoryFileSystem& files_;
  std::string name_;
  std::string host_;
  std::string temporary_;
  std::shared_ptr<Contents> contents_;
  // Once installed, until settled: the file it replaced, or null.
  bool installed_ = false;
  std::shared_ptr<Contents> old_;
};

std::unique_ptr<ReplacementFile> MemoryFileSystem::openReplacement(const std::string& name, Keep) {
  return std::make_unique<Replacement>(*this, name, resolve(name));
}

std::optional<PlatformError> MemoryFileSystem::replacementRefused(const std::string& name, Keep) {
  try {
    const std::string& host = resolve(name);
    requireParent(name, host);
    requireOpenParent(name, host);
    Kind kind = kindOf(host);
    if (kind == Kind::kDirectory) fail(kPermissionDenied, name, host, kIsADirectory);
    if (kind == Kind::kFile && entries_.at(host)->readOnly) {
      fail(kPermissionDenied, name, host, kReadOnlyFile);
    }
  } catch (const PlatformError& refusal) {
    return refusal;
  }
  return std::nullopt;
}

void MemoryFileSystem::remove(const std::string& name) {
  const std::string& host = resolve(name);
  if (kindOf(host) == Kind::kMissing) return;
  requireOpenParent(name, host);
  if (existingFile(name, host)->readOnly) fail(kPermissionDenied, name, host, kReadOnlyFile);
  entries_.erase(host);
}

FileStamp MemoryFileSystem::stamp(const std::string& name) {
  const std::string& host = resolve(name);
  FileStamp stamp;
  switch (kindOf(host)) {
    case Kind::kMissing:
      stamp.identity = "path:" + shown(host);
      break;
    case Kind::kDirectory:
      stamp.exists = stamp.taken = stamp.directory = true;
      stamp.identity = "directory:" + shown(host);
      break;
    case Kind::kFile: {
      const Contents& file = *entries_.at(host);
      stamp.exists = stamp.taken = true;
      stamp.writable = !file.readOnly;
      stamp.identity = "file:" + std::to_string(file.identity);
      stamp.size = file.bytes.size();
      stamp.modified = file.version;
      break;
    }
  }
  return stamp;
}

std::string MemoryFileSystem::hostName(const std::string& name) { return shown(resolve(name)); }

std::unique_ptr<DirectoryLock> MemoryFileSystem::lockDirectory(const std::string& name) {
  const std::string& host = resolve(name);
  if (kindOf(host) != Kind::kDirectory) return std::make_unique<DirectoryLock>();
  if (!lockedDirectories_->insert(host).second) return nullptr;
  return std::make_unique<LockHolder>(lockedDirectories_, host);
}

void MemoryFileSystem::removeStaleTemporaries(const std::string& directory) {
  if (!isDirectory(*this, directory) || closedDirectories_.count(resolve(directory)) != 0) return;
  const std::string prefix = resolve(directory).empty() ? "" : resolve(directory) + "/";
  for (auto it = entries_.lower_bound(prefix);
       it != entries_.end() && it->first.compare(0, prefix.size(), prefix) == 0;) {
    std::string_view child = std::string_view(it->first).substr(prefix.size());
    if (it->second && child.find('/') == std::string_view::npos && isTemporaryName(child) &&
        liveTemporaries_->count(it->first) == 0) {
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

// ---- the test's hands ----

void MemoryFileSystem::makeDirectory(const std::string& name) {
  const std::string& host = resolve(name);
  std::vector<std::string> directories;  // the top's first
  for (std::string directory = host; !directory.empty(); directory = parentOf(directory)) {
    directories.insert(directories.begin(), directory);
  }
  for (const std::string& directory : directories) {
    // Left in the host name only by a name that steps out of nothing.
    std::string component = baseOf(directory);
    if (component == "." || component == "..") fail(kPathNotFound, name, directory, kNoSuchFile);
  }
  for (const std::string& directory : directories) {
    Kind kind = kindOf(directory);
    if (kind == Kind::kFile && directory == host) {
      fail(kPermissionDenied, name, directory, kFileExists);
    }
    if (kind == Kind::kFile) fail(kPathNotFound, name, directory, kNotADirectory);
    if (kind == Kind::kMissing) entries_.emplace(directory, nullptr);
  }
}

void MemoryFileSystem::write(const std::string& name, std::string_view bytes) {
  store(name, resolve(name), bytes);
}

void MemoryFileSystem::writeHostFile(const std::string& hostName, std::string_view bytes) {
  if (!isHostName(hostName)) {
    throw PlatformError(kBadFileName, hostName, "not a host name for a file");
  }
  store(hostName, hostName, bytes);
}

void MemoryFileSystem::store(const std::string& name, const std::string& host,
                             std::string_view bytes) {
  Contents& file = *fileToWrite(name, host);
  file.bytes = bytes;
  ++file.version;
}

std::string MemoryFileSystem::read(const std::string& name) {
  return existingFile(name, resolve(name))->bytes;
}

void MemoryFileSystem::setReadOnly(const std::string& name, bool readOnly) {
  existingFile(name, resolve(name))->readOnly = readOnly;
}

void MemoryFileSystem::closeDirectory(const std::string& name, bool closed) {
  const std::string& host = resolve(name);
  if (kindOf(host) != Kind::kDirectory) fail(kPathNotFound, name, host, kNotADirectory);
  if (closed) {
    closedDirectories_.insert(host);
  } else {
    closedDirectories_.erase(host);
  }
}

void MemoryFileSystem::leaveTemporary(const std::string& directory, std::string_view bytes) {
  const std::string& host = resolve(directory);
  entries_[temporaryBeside(join(host, "x"))] = newContents(std::string(bytes));
}

std::vector<std::string> MemoryFileSystem::list(const std::string& directory) {
  std::vector<std::string> names;
  if (!isDirectory(*this, directory)) return names;
  const std::string& host = resolve(directory);
  const std::string prefix = host.empty() ? std::string{} : host + "/";
  for (auto it = entries_.lower_bound(prefix);
       it != entries_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
    std::string_view child = std::string_view(it->first).substr(prefix.size());
    if (!child.empty() && child.find('/') == std::string_view::npos) names.emplace_back(child);
  }
  return names;
}

void MemoryFileSystem::setWorkingDirectory(std::string hostDirectory) {
  workingDirectory_ = std::move(hostDirectory);
  resolved_.clear();
}

std::vector<std::string> MemoryFileSystem::files() const {
  std::vector<std::string> names;
  for (const auto& [host, contents] : entries_) {
    if (contents) names.push_back(host);
  }
  return names;
}

}  // namespace gazetron::testing
