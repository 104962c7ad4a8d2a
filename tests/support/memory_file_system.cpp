#include "support/memory_file_system.h"

#include <algorithm>
#include <utility>

#include "platform/line_reader.h"
#include "platform/platform_error.h"

namespace gazetron::testing {

struct MemoryFileSystem::Contents {
  std::string bytes;
  bool readOnly = false;
};

namespace {

// The host's reasons, worded as a POSIX host words them.
constexpr const char* kNoSuchFile = "No such file or directory";
constexpr const char* kNotADirectory = "Not a directory";
constexpr const char* kIsADirectory = "Is a directory";
constexpr const char* kFileExists = "File exists";
constexpr const char* kReadOnlyFile = "the file is read-only";

char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (asciiUpper(a[i]) != asciiUpper(b[i])) return false;
  }
  return true;
}

std::string withoutTrailingSpaces(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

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
  explicit MemoryInputFile(std::shared_ptr<const std::string> bytes)
      : bytes_(std::move(bytes)),
        lines_([this](char* block, size_t size) { return readBlock(block, size); }) {}

  bool atEnd() const override { return lines_.atEnd(); }
  std::string readLine() override { return lines_.readLine(); }

 private:
  size_t readBlock(char* block, size_t size) {
    // The file may have been cut short since the last block.
    if (offset_ >= bytes_->size()) return 0;
    size_t got = bytes_->copy(block, size, offset_);
    offset_ += got;
    return got;
  }

  std::shared_ptr<const std::string> bytes_;
  size_t offset_ = 0;
  // Last: it reads the first block as it is made, through the members above.
  LineReader lines_;
};

class MemoryOutputFile : public OutputFile {
 public:
  MemoryOutputFile(std::shared_ptr<std::string> bytes, bool append)
      : bytes_(std::move(bytes)), append_(append) {}

  void write(std::string_view bytes) override {
    if (!bytes_) return;
    std::string& file = *bytes_;
    if (append_) position_ = file.size();
    // Another hand may have cut the file short; the gap reads as NUL bytes,
    // as it does on POSIX.
    if (position_ > file.size()) file.resize(position_, '\0');
    file.replace(position_, bytes.size(), bytes);
    position_ += bytes.size();
  }

  void close() override { bytes_.reset(); }

 private:
  std::shared_ptr<std::string> bytes_;
  bool append_;
  size_t position_ = 0;
};

}  // namespace

MemoryFileSystem::MemoryFileSystem() = default;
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
    std::string component = withoutTrailingSpaces(name.substr(start, end - start));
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
  if (entries_.count(join(directory, component)) != 0) return component;
  // The entries of one directory are consecutive and in byte order, so the
  // first case-blind match is the one DOS would take.
  const std::string prefix = directory.empty() ? std::string{} : directory + "/";
  for (auto it = entries_.lower_bound(prefix);
       it != entries_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
    std::string_view child = std::string_view(it->first).substr(prefix.size());
    if (child.find('/') == std::string_view::npos &&
        sameIgnoringCase(withoutTrailingSpaces(std::string(child)), component)) {
      return std::string(child);
    }
  }
  return {};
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

std::unique_ptr<InputFile> MemoryFileSystem::openRead(const std::string& name) {
  const std::shared_ptr<Contents>& file = existingFile(name, resolve(name));
  // The open file shares the contents but sees only their bytes.
  return std::make_unique<MemoryInputFile>(std::shared_ptr<const std::string>(file, &file->bytes));
}

std::unique_ptr<OutputFile> MemoryFileSystem::openOutput(const std::string& name, bool append) {
  const std::string& host = resolve(name);
  requireParent(name, host);
  switch (kindOf(host)) {
    case Kind::kDirectory:
      fail(kPermissionDenied, name, host, kIsADirectory);
    case Kind::kMissing:
      entries_[host] = std::make_shared<Contents>();
      break;
    case Kind::kFile:
      break;
  }
  const std::shared_ptr<Contents>& file = entries_.at(host);
  if (file->readOnly) fail(kPermissionDenied, name, host, kReadOnlyFile);
  if (!append) file->bytes.clear();
  return std::make_unique<MemoryOutputFile>(std::shared_ptr<std::string>(file, &file->bytes),
                                            append);
}

std::unique_ptr<OutputFile> MemoryFileSystem::openWrite(const std::string& name) {
  return openOutput(name, false);
}

std::unique_ptr<OutputFile> MemoryFileSystem::openAppend(const std::string& name) {
  return openOutput(name, true);
}

bool MemoryFileSystem::exists(const std::string& name) {
  if (name.empty() || name.find('\0') != std::string::npos) return false;
  return kindOf(resolve(name)) != Kind::kMissing;
}

void MemoryFileSystem::remove(const std::string& name) {
  const std::string& host = resolve(name);
  if (existingFile(name, host)->readOnly) fail(kPermissionDenied, name, host, kReadOnlyFile);
  entries_.erase(host);
}

void MemoryFileSystem::replaceContents(const std::string& name, std::string_view contents) {
  const std::string& host = resolve(name);
  requireParent(name, host);
  Kind kind = kindOf(host);
  if (kind == Kind::kDirectory) fail(kPermissionDenied, name, host, kIsADirectory);
  if (kind == Kind::kFile && entries_.at(host)->readOnly) {
    fail(kPermissionDenied, name, host, kReadOnlyFile);
  }
  auto replacement = std::make_shared<Contents>();
  replacement->bytes = contents;
  entries_[host] = std::move(replacement);
}

std::string MemoryFileSystem::hostName(const std::string& name) { return shown(resolve(name)); }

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
  requireParent(name, host);
  switch (kindOf(host)) {
    case Kind::kDirectory:
      fail(kPermissionDenied, name, host, kIsADirectory);
    case Kind::kMissing:
      entries_[host] = std::make_shared<Contents>();
      break;
    case Kind::kFile:
      break;
  }
  entries_.at(host)->bytes = bytes;
}

std::string MemoryFileSystem::read(const std::string& name) {
  return existingFile(name, resolve(name))->bytes;
}

void MemoryFileSystem::setReadOnly(const std::string& name, bool readOnly) {
  existingFile(name, resolve(name))->readOnly = readOnly;
}

bool MemoryFileSystem::isDirectory(const std::string& name) {
  if (name.empty() || name.find('\0') != std::string::npos) return false;
  return kindOf(resolve(name)) == Kind::kDirectory;
}

std::vector<std::string> MemoryFileSystem::list(const std::string& directory) {
  std::vector<std::string> names;
  if (!isDirectory(directory)) return names;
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
