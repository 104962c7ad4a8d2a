#include "platform/files_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/block_writer.h"
#include "platform/exit_actions_posix.h"
#include "platform/exit_hold.h"
#include "platform/platform_error.h"
#include "platform/temporary_names.h"

namespace gazetron {

namespace {

// The temporary files of this program: ".gazetron-" and six letters or
// digits, beside the file they are to replace.
// How long a temporary file has to be left alone before a later run takes
// it for the remains of a run that was killed.
constexpr long kStaleSeconds = 60;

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

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

FileStamp stampOf(const struct stat& st) {
  FileStamp stamp;
  stamp.exists = true;
  stamp.identity = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
  stamp.size = static_cast<std::uint64_t>(st.st_size);
  stamp.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return stamp;
}

// The absolute, link-free path a name with no file would be made at: its
// directory as the host resolves it, and its last component.
std::string absolutePath(const std::string& hostPath) {
  std::string parent = parentDirectory(hostPath);
  std::string base = hostPath.substr(hostPath.find_last_of('/') + 1);
  if (char* real = ::realpath(parent.c_str(), nullptr)) {
    std::string path = joinPath(real, base);
    std::free(real);
    return path;
  }
  return hostPath;
}

// Where a link leads, so that a file reached through one is replaced where
// it really lies; the path itself when it is no link or leads nowhere.
std::string linkTarget(const std::string& hostPath) {
  char* real = ::realpath(hostPath.c_str(), nullptr);
  if (real == nullptr) return hostPath;
  std::string path = real;
  std::free(real);
  return path;
}

// The name /etc/passwd or /etc/group gives a user or group number, or
// empty when it has none there (a user known only to a directory service
// is shown by number). Read without the C library's name services, which a
// program linked statically cannot load.
std::string nameInTable(const char* table, unsigned long id) {
  std::FILE* file = std::fopen(table, "re");
  if (file == nullptr) return {};
  std::string name;
  char* line = nullptr;
  size_t size = 0;
  while (name.empty() && ::getline(&line, &size, file) > 0) {
    // name:password:number:...
    const char* first = std::strchr(line, ':');
    const char* second = first ? std::strchr(first + 1, ':') : nullptr;
    if (second == nullptr) continue;
    char* end = nullptr;
    unsigned long number = std::strtoul(second + 1, &end, 10);
    if (end != second + 1 && *end == ':' && number == id)
      name.assign(line, static_cast<size_t>(first - line));
  }
  std::free(line);
  std::fclose(file);
  return name;
}

// "user bbs (uid 1000)", or "uid 1000" for a number with no name.
std::string userText(uid_t uid) {
  std::string name = nameInTable("/etc/passwd", uid);
  std::string number = "uid " + std::to_string(uid);
  return name.empty() ? number : "user " + name + " (" + number + ")";
}

std::string groupText(gid_t gid) {
  std::string name = nameInTable("/etc/group", gid);
  std::string number = "gid " + std::to_string(gid);
  return name.empty() ? "group " + number : "group " + name + " (" + number + ")";
}

// Whether this process counts as a member of the group: the effective
// group or one of the supplementary groups.
bool inGroup(gid_t gid) {
  if (gid == ::getegid()) return true;
  int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  count = ::getgroups(count, groups.data());
  return count > 0 && std::find(groups.begin(), groups.begin() + count, gid) != groups.end();
}

mode_t newFileMode() {
  static const mode_t mode = [] {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
  }();
  return mode;
}

void flushDirectory(const std::string& directory) noexcept {
  int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

// Seeded once a run from the process and the time.
std::string freshTemporaryLetters() {
  static std::uint64_t state = [] {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return (static_cast<std::uint64_t>(::getpid()) << 32) ^
           static_cast<std::uint64_t>(now.tv_nsec) ^ static_cast<std::uint64_t>(now.tv_sec);
  }();
  return temporaryLetters(state);
}

// A second name for what is at `path` (a link itself, not where it leads),
// beside it and shaped as a temporary file's, so that it can be put back
// after `path` has been renamed over; empty when the host gives it none (a
// file system without hard links, another user's file under protected
// links).
std::string secondName(const std::string& path) {
  const std::string directory = parentDirectory(path);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = joinPath(directory, kTemporaryPrefix + freshTemporaryLetters());
    if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), 0) == 0) return name;
    if (errno != EEXIST) break;
  }
  return {};
}

bool isTemporaryName(const char* name) {
  size_t prefix = sizeof kTemporaryPrefix - 1;
  if (std::strncmp(name, kTemporaryPrefix, prefix) != 0) return false;
  if (std::strlen(name) != prefix + kTemporaryLetters) return false;
  for (const char* c = name + prefix; *c != '\0'; ++c) {
    bool letter = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
    if (!letter) return false;
  }
  return true;
}

// A temporary file a killed run of this user left: a plain file with the
// one name its run gave it, unchanged for a minute. A live run holds a lock
// on the file it writes, which is tried on the open file.
bool looksStale(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1 &&
         st.st_mtime + kStaleSeconds < ::time(nullptr);
}

// Everything is done relative to the directory once opened, and the file is
// looked at before it is opened, so a name changed meanwhile (a link, a
// FIFO, a device, another user's file put in its place) is left alone.
void removeStaleTemporariesIn(const std::string& hostDirectory) {
  int directoryFd = ::open(hostDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directoryFd < 0) return;
  DIR* dir = ::fdopendir(directoryFd);
  if (dir == nullptr) {
    ::close(directoryFd);
    return;
  }
  std::vector<std::string> candidates;
  while (dirent* entry = ::readdir(dir)) {
    if (isTemporaryName(entry->d_name)) candidates.push_back(entry->d_name);
  }
  for (const std::string& name : candidates) {
    struct stat before;
    if (::fstatat(directoryFd, name.c_str(), &before, AT_SYMLINK_NOFOLLOW) != 0 ||
        !looksStale(before)) {
      continue;
    }
    int fd = ::openat(directoryFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened, now;
    if (::fstat(fd, &opened) == 0 && looksStale(opened) && opened.st_dev == before.st_dev &&
        opened.st_ino == before.st_ino && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(directoryFd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        now.st_dev == opened.st_dev && now.st_ino == opened.st_ino) {
      ::unlinkat(directoryFd, name.c_str(), 0);
    }
    ::close(fd);
  }
  ::closedir(dir);
}

// Closes the descriptor however its owner ends, even when a constructor
// that reads throws.
struct Descriptor {
  int fd;
  ~Descriptor() { ::close(fd); }
};

// Opens a regular file for reading without ever blocking on a FIFO or a
// device, or throws.
int openRegular(const std::string& dosName, const std::string& host, struct stat& st) {
  int fd = ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) fail(errno, dosName, host);
  if (::fstat(fd, &st) != 0) {
    int error = errno;
    ::close(fd);
    fail(error, dosName, host);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    if (S_ISDIR(st.st_mode)) fail(EISDIR, dosName, host);
    throw PlatformError(kPermissionDenied, dosName,
                        host + ": not a regular file but " + std::string(kindOf(st.st_mode)));
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

void writeAll(int fd, std::string_view bytes, const std::string& dosName, const std::string& host) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno, dosName, host);
    }
    done += static_cast<size_t>(n);
  }
}

class PosixInputFile : public InputFile {
 public:
  PosixInputFile(int fd, const struct stat& st, std::string dosName, std::string hostPath)
      : fd_{fd},
        stamp_(stampOf(st)),
        dosName_(std::move(dosName)),
        hostPath_(std::move(hostPath)) {}

  const FileStamp& stamp() const override { return stamp_; }
  size_t readAt(std::uint64_t offset, char* block, size_t size) override {
    size_t done = 0;
    while (done < size) {
      ssize_t n = ::pread(fd_.fd, block + done, size - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) fail(errno, dosName_, hostPath_);
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    return done;
  }

 private:
  Descriptor fd_;
  FileStamp stamp_;
  std::string dosName_;
  std::string hostPath_;
};

class PosixOutputFile : public OutputFile {
 public:
  PosixOutputFile(int fd, std::string dosName, std::string hostPath)
      : fd_(fd),
        dosName_(std::move(dosName)),
        hostPath_(std::move(hostPath)),
        blocks_([this](std::string_view bytes) { writeAll(fd_, bytes, dosName_, hostPath_); }) {}
  ~PosixOutputFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  void write(std::string_view bytes) override {
    if (fd_ >= 0) blocks_.write(bytes);
  }

  void close() override {
    if (fd_ < 0) return;
    try {
      blocks_.flush();
    } catch (...) {
      ::close(fd_);
      fd_ = -1;
      throw;
    }
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail(errno, dosName_, hostPath_);
  }

 private:
  int fd_;
  std::string dosName_;
  std::string hostPath_;
  BlockWriter blocks_;
};

// A new file beside its target, locked while it is written (so no other
// run takes it for a stale one), removed by the exit actions if a signal
// ends the run first. While its set is installed, the file it replaced
// keeps a second name (a hard link), so that it can be put back.
class PosixReplacementFile : public ReplacementFile {
 public:
  PosixReplacementFile(std::string dosName, std::string target, Keep keep)
      : dosName_(std::move(dosName)),
        target_(std::move(target)),
        blocks_([this](std::string_view bytes) { writeAll(fd_, bytes, dosName_, target_); }) {
    installExitActions();
    std::string name = joinPath(parentDirectory(target_), std::string(kTemporaryPrefix) + "XXXXXX");
    {
      // A signal between making the file and noting it would leave it.
      ExitHold hold;
      fd_ = ::mkostemp(name.data(), O_CLOEXEC);
      if (fd_ < 0) fail(errno, dosName_, target_);
      slot_ = holdTemporary(name.c_str());
      temporary_.swap(name);
    }
    if (slot_ < 0) {
      discard();
      throw PlatformError(kDeviceError, dosName_,
                          target_ + ": too many files are being replaced at once");
    }
    ::flock(fd_, LOCK_EX | LOCK_NB);
    try {
      giveAttributes(keep);
    } catch (...) {
      discard();
      throw;
    }
  }
  ~PosixReplacementFile() override {
    discard();
    settle();
  }

  void write(std::string_view bytes) override {
    if (fd_ >= 0) blocks_.write(bytes);
  }
  void writeNow(std::string_view bytes) override {
    if (fd_ >= 0) blocks_.writeNow(bytes);
  }

  void overwrite(std::uint64_t offset, std::string_view bytes) override {
    if (fd_ < 0) return;
    blocks_.flush();
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                           static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        fail(errno, dosName_, target_);
      }
      done += static_cast<size_t>(n);
    }
  }

  const std::string& name() const override { return dosName_; }

  void prepare() override {
    if (fd_ < 0) return;
    try {
      blocks_.flush();
      if (::fsync(fd_) != 0) fail(errno, dosName_, target_);
      int fd = fd_;
      fd_ = -1;
      if (::close(fd) != 0) fail(errno, dosName_, target_);
      struct stat st;
      if (::lstat(target_.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        fail(EISDIR, dosName_, target_);
      }
    } catch (...) {
      discard();
      throw;
    }
  }

  void install() override {
    if (fd_ >= 0) prepare();
    if (temporary_.empty()) return;
    struct stat st;
    hadOld_ = ::lstat(target_.c_str(), &st) == 0;
    if (hadOld_) backup_ = secondName(target_);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
      int error = errno;
      dropBackup();
      fail(error, dosName_, target_);
    }
    releaseTemporary(slot_);
    slot_ = -1;
    temporary_.clear();
    installed_ = true;
  }

  bool undo() noexcept override {
    if (!installed_) return true;
    installed_ = false;
    if (!hadOld_) return ::unlink(target_.c_str()) == 0;
    if (backup_.empty()) return false;
    if (::rename(backup_.c_str(), target_.c_str()) != 0) {
      dropBackup();
      return false;
    }
    backup_.clear();
    return true;
  }

  void settle() noexcept override {
    dropBackup();
    installed_ = false;
  }

  std::string directory() const override { return parentDirectory(target_); }
  void syncDirectory() noexcept override { flushDirectory(parentDirectory(target_)); }

  void discard() noexcept override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
    releaseTemporary(slot_);
    slot_ = -1;
  }

 private:
  void dropBackup() noexcept {
    if (!backup_.empty()) ::unlink(backup_.c_str());
    backup_.clear();
  }

  void giveAttributes(Keep keep) {
    struct stat old;
    if (keep != Keep::OwnerAndMode || ::stat(target_.c_str(), &old) != 0) {
      if (::fchmod(fd_, newFileMode()) != 0) fail(errno, dosName_, temporary_);
      return;
    }
    if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
        ::fchown(fd_, old.st_uid, old.st_gid) != 0) {
      throw PlatformError(kPermissionDenied, dosName_,
                          target_ + ": it belongs to user " + std::to_string(old.st_uid) +
                              " and group " + std::to_string(old.st_gid) +
                              ", and this run cannot give its new contents that owner");
    }
    // After the owner: a change of owner clears the set-user-ID bits.
    if (::fchmod(fd_, old.st_mode & 07777) != 0) fail(errno, dosName_, temporary_);
  }

  std::string dosName_;
  std::string target_;
  std::string temporary_;
  int fd_ = -1;
  int slot_ = -1;
  BlockWriter blocks_;
  // Once installed: whether the name had a file, and that file's second
  // name, empty when the host gave it none.
  bool installed_ = false;
  bool hadOld_ = false;
  std::string backup_;
};

class PosixDirectoryLock : public DirectoryLock {
 public:
  explicit PosixDirectoryLock(int fd) : fd_(fd) {}
  ~PosixDirectoryLock() override {
    if (fd_ >= 0) ::close(fd_);
  }
  PosixDirectoryLock(const PosixDirectoryLock&) = delete;
  PosixDirectoryLock& operator=(const PosixDirectoryLock&) = delete;

 private:
  int fd_;
};

}  // namespace

const std::string& PosixFileSystem::resolve(const std::string& name) {
  checkName(name);
  return names_.resolve(name);
}

std::unique_ptr<InputFile> PosixFileSystem::openRead(const std::string& name) {
  const std::string& host = resolve(name);
  struct stat st;
  int fd = openRegular(name, host, st);
  return std::make_unique<PosixInputFile>(fd, st, name, host);
}

std::unique_ptr<OutputFile> PosixFileSystem::openAppend(const std::string& name) {
  const std::string& host = resolve(name);
  int fd = ::open(host.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) fail(errno, name, host);
  return std::make_unique<PosixOutputFile>(fd, name, host);
}

// What openReplacement and its commit need of the host: a directory this
// user may add files to and remove them from (mkstemp and rename), no
// directory at the name, in a sticky directory a file this user may
// remove, and to keep the owner and group, a file this user can give them
// to (root can; anyone else only their own file, with a group they are in).
std::optional<PlatformError> PosixFileSystem::replacementRefused(const std::string& name,
                                                                 Keep keep) {
  try {
    const std::string& host = resolve(name);
    const std::string target = keep == Keep::OwnerAndMode ? linkTarget(host) : host;
    const std::string directory = parentDirectory(target);
    const uid_t user = ::geteuid();
    struct stat dir;
    if (::stat(directory.c_str(), &dir) != 0) {
      int error = errno;
      if (error == ENOENT || error == ENOTDIR) {
        return PlatformError(kPathNotFound, name, directory + ": there is no such directory");
      }
      fail(error, name, directory);
    }
    if (!S_ISDIR(dir.st_mode)) {
      return PlatformError(kPathNotFound, name, directory + ": not a directory");
    }
    if (::faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
      int error = errno;
      if (error == EROFS) {
        return PlatformError(kPermissionDenied, name,
                             directory + ": the file system is mounted read-only");
      }
      if (error == EACCES || error == EPERM) {
        return PlatformError(
            kPermissionDenied, name,
            directory + ": " + userText(user) + " may not make files in this directory");
      }
      fail(error, name, directory);
    }
    struct stat old;
    if (::lstat(target.c_str(), &old) != 0) return std::nullopt;
    if (S_ISDIR(old.st_mode)) {
      return PlatformError(kPermissionDenied, name, target + ": a directory has this name");
    }
    if ((dir.st_mode & S_ISVTX) != 0 && user != 0 && old.st_uid != user && dir.st_uid != user) {
      return PlatformError(kPermissionDenied, name,
                           target + ": it belongs to " + userText(old.st_uid) + ", and in " +
                               directory + " only a file's owner may replace it");
    }
    if (keep != Keep::OwnerAndMode || user == 0) return std::nullopt;
    if (old.st_uid != user) {
      return PlatformError(kPermissionDenied, name,
                           target + ": it belongs to " + userText(old.st_uid) + ", and a run as " +
                               userText(user) + " cannot give its new contents that owner");
    }
    if (!inGroup(old.st_gid)) {
      return PlatformError(kPermissionDenied, name,
                           target + ": its group is " + groupText(old.st_gid) + ", which " +
                               userText(user) +
                               " is not in, so its new contents cannot keep that group");
    }
  } catch (const PlatformError& refusal) {
    return refusal;
  }
  return std::nullopt;
}

std::unique_ptr<ReplacementFile> PosixFileSystem::openReplacement(const std::string& name,
                                                                  Keep keep) {
  const std::string& host = resolve(name);
  std::string target = keep == Keep::OwnerAndMode ? linkTarget(host) : host;
  return std::make_unique<PosixReplacementFile>(name, std::move(target), keep);
}

void PosixFileSystem::remove(const std::string& name) {
  const std::string& host = resolve(name);
  if (::unlink(host.c_str()) != 0 && errno != ENOENT) fail(errno, name, host);
}

FileStamp PosixFileSystem::stamp(const std::string& name) {
  const std::string& host = resolve(name);
  struct stat st;
  if (::stat(host.c_str(), &st) == 0) {
    FileStamp stamp = stampOf(st);
    stamp.taken = true;
    stamp.directory = S_ISDIR(st.st_mode);
    stamp.writable = (st.st_mode & 0222) != 0 && ::access(host.c_str(), W_OK) == 0;
    return stamp;
  }
  FileStamp missing;
  missing.taken = pathExists(host);
  missing.identity = "path:" + absolutePath(host);
  return missing;
}

std::string PosixFileSystem::hostName(const std::string& name) { return resolve(name); }

// The lock is the directory's inode's, which every spelling of its name
// reaches: a link to it, a bind mount, "." and ".." on the way.
std::unique_ptr<DirectoryLock> PosixFileSystem::lockDirectory(const std::string& name) {
  const std::string& host = resolve(name);
  int fd = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    int error = errno;
    if (error == ENOENT || error == ENOTDIR) return std::make_unique<DirectoryLock>();
    return std::make_unique<DirectoryLock>(host + ": it cannot be opened: " + std::strerror(error));
  }
  int locked;
  while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (locked != 0) {
    int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return nullptr;
    return std::make_unique<DirectoryLock>(host + ": " + std::strerror(error));
  }
  return std::make_unique<PosixDirectoryLock>(fd);
}

void PosixFileSystem::removeStaleTemporaries(const std::string& directory) {
  if (directory.empty() || directory.find('\0') != std::string::npos) return;
  removeStaleTemporariesIn(names_.resolve(directory));
}

void PosixFileSystem::removeStaleTemporariesBehindLink(const std::string& name) {
  if (name.empty() || name.find('\0') != std::string::npos) return;
  const std::string& host = names_.resolve(name);
  struct stat st;
  if (::lstat(host.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return;
  std::string target = linkTarget(host);
  if (target == host) return;  // it leads nowhere
  struct stat own, other;
  std::string directory = parentDirectory(target);
  if (::stat(parentDirectory(host).c_str(), &own) == 0 && ::stat(directory.c_str(), &other) == 0 &&
      own.st_dev == other.st_dev && own.st_ino == other.st_ino) {
    return;  // the link's own directory, which the run clears anyway
  }
  removeStaleTemporariesIn(directory);
}

}  // namespace gazetron
