#include "platform/files_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/block_writer.h"
#include "platform/line_reader.h"
#include "platform/platform_error.h"

namespace gazetron {

namespace {

char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool sameIgnoringCase(const std::string& a, const std::string& b) {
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

bool pathExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

std::string join(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

[[noreturn]] void fail(int error, const std::string& dosName, const std::string& hostPath) {
  throw PlatformError(dosErrorText(error, hostPath), dosName,
                      hostPath + ": " + std::strerror(error));
}

void checkName(const std::string& dosName) {
  if (dosName.empty()) {
    throw PlatformError(kBadFileName, dosName, "the name is empty");
  }
  // The host would end the name at the NUL byte and quietly use another
  // file ("X\0.ANS" and "X\0.ASC" would both be X).
  if (dosName.find('\0') != std::string::npos) {
    throw PlatformError(kBadFileName, dosName, "the name holds a NUL byte");
  }
}

// Closes the descriptor however its owner ends, even when a constructor
// that reads throws.
struct Descriptor {
  int fd;
  ~Descriptor() { ::close(fd); }
};

class PosixInputFile : public InputFile {
 public:
  PosixInputFile(int fd, std::string dosName, std::string hostPath)
      : fd_{fd},
        dosName_(std::move(dosName)),
        hostPath_(std::move(hostPath)),
        lines_([this](char* block, size_t size) { return readBlock(block, size); }) {}

  bool atEnd() const override { return lines_.atEnd(); }
  std::string readLine() override { return lines_.readLine(); }

 private:
  size_t readBlock(char* block, size_t size) {
    for (;;) {
      ssize_t n = ::read(fd_.fd, block, size);
      if (n >= 0) return static_cast<size_t>(n);
      if (errno != EINTR) fail(errno, dosName_, hostPath_);
    }
  }

  Descriptor fd_;
  std::string dosName_;
  std::string hostPath_;
  // Last: it reads the first block as it is made, through the members above.
  LineReader lines_;
};

class PosixOutputFile : public OutputFile {
 public:
  PosixOutputFile(int fd, std::string dosName, std::string hostPath)
      : fd_(fd),
        dosName_(std::move(dosName)),
        hostPath_(std::move(hostPath)),
        blocks_([this](std::string_view bytes) { writeBlock(bytes); }) {}
  ~PosixOutputFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  void write(std::string_view bytes) override {
    if (fd_ < 0) return;
    blocks_.write(bytes);
  }

  void close() override {
    if (fd_ < 0) return;
    int fd = fd_;
    try {
      blocks_.flush();
    } catch (...) {
      ::close(fd);
      fd_ = -1;
      throw;
    }
    fd_ = -1;
    if (::close(fd) != 0) fail(errno, dosName_, hostPath_);
  }

 private:
  void writeBlock(std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        fail(errno, dosName_, hostPath_);
      }
      done += static_cast<size_t>(n);
    }
  }

  int fd_;
  std::string dosName_;
  std::string hostPath_;
  BlockWriter blocks_;
};

bool writeAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

// ---- names ----

DosNames::DosNames(std::string workingDirectory) : workingDirectory_(std::move(workingDirectory)) {}

const std::string& DosNames::resolve(const std::string& dosName) {
  auto found = resolved_.find(dosName);
  if (found != resolved_.end()) return found->second;
  return resolved_.emplace(dosName, lookUp(dosName)).first->second;
}

std::string DosNames::findInDirectory(const std::string& directory, const std::string& name) {
  std::string exact = join(directory.empty() ? "." : directory, name);
  if (pathExists(exact)) return name;
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return {};
  std::string best;
  while (dirent* entry = ::readdir(dir)) {
    std::string candidate = entry->d_name;
    if (candidate == "." || candidate == "..") continue;
    if (sameIgnoringCase(withoutTrailingSpaces(candidate), name) &&
        (best.empty() || candidate < best)) {
      best = candidate;
    }
  }
  ::closedir(dir);
  return best;
}

std::string DosNames::lookUp(const std::string& dosName) const {
  std::string name = dosName;
  std::replace(name.begin(), name.end(), '\\', '/');
  bool absolute = !name.empty() && name.front() == '/';
  std::string path = absolute ? "/" : workingDirectory_;
  bool searching = true;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string component = withoutTrailingSpaces(name.substr(start, end - start));
    start = end + 1;
    if (component.empty()) continue;
    if (component == "." || component == "..") {
      path = join(path, component);
      continue;
    }
    if (searching) {
      std::string match = findInDirectory(path, component);
      if (!match.empty()) {
        path = join(path, match);
        continue;
      }
      searching = false;
    }
    path = join(path, component);
  }
  if (path.empty()) path = ".";
  return path;
}

const char* dosErrorText(int error, const std::string& hostPath) {
  switch (error) {
    case ENOENT:
      return isDirectory(parentDirectory(hostPath)) ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
      return kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
      return kBadFileName;
    default:
      return kDeviceError;
  }
}

bool isDirectory(const std::string& hostPath) {
  struct stat st;
  return ::stat(hostPath.empty() ? "." : hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string parentDirectory(const std::string& hostPath) {
  size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return hostPath.substr(0, slash);
}

// ---- files ----

const std::string& PosixFileSystem::resolve(const std::string& name) {
  checkName(name);
  return names_.resolve(name);
}

std::unique_ptr<InputFile> PosixFileSystem::openRead(const std::string& name) {
  const std::string& host = resolve(name);
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail(errno, name, host);
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    fail(EISDIR, name, host);
  }
  return std::make_unique<PosixInputFile>(fd, name, host);
}

std::unique_ptr<OutputFile> PosixFileSystem::openOutput(const std::string& name, int flags) {
  const std::string& host = resolve(name);
  int fd = ::open(host.c_str(), flags | O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) fail(errno, name, host);
  return std::make_unique<PosixOutputFile>(fd, name, host);
}

std::unique_ptr<OutputFile> PosixFileSystem::openWrite(const std::string& name) {
  return openOutput(name, O_TRUNC);
}

std::unique_ptr<OutputFile> PosixFileSystem::openAppend(const std::string& name) {
  return openOutput(name, O_APPEND);
}

bool PosixFileSystem::exists(const std::string& name) {
  if (name.empty() || name.find('\0') != std::string::npos) return false;
  return pathExists(names_.resolve(name));
}

void PosixFileSystem::remove(const std::string& name) {
  const std::string& host = resolve(name);
  if (::unlink(host.c_str()) != 0) fail(errno, name, host);
}

void PosixFileSystem::replaceContents(const std::string& name, std::string_view contents) {
  std::string host = resolve(name);
  // A news file reached through a link is replaced where it really lies.
  if (char* real = ::realpath(host.c_str(), nullptr)) {
    host = real;
    std::free(real);
  }
  std::string pattern = join(parentDirectory(host), ".gazetron-XXXXXX");
  std::vector<char> temp(pattern.begin(), pattern.end());
  temp.push_back('\0');
  int fd = ::mkstemp(temp.data());
  if (fd < 0) fail(errno, name, pattern);
  std::string tempPath = temp.data();
  struct stat old;
  if (::stat(host.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
  int error = 0;
  if (!writeAll(fd, contents) || ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(tempPath.c_str(), host.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(tempPath.c_str());
    fail(error, name, host);
  }
  int dir = ::open(parentDirectory(host).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

std::string PosixFileSystem::hostName(const std::string& name) { return resolve(name); }

}  // namespace gazetron
