#include "platform/files_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/block_writer.h"
#include "platform/line_reader.h"
#include "platform/platform_error.h"

namespace gazetron {

namespace {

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
  std::string pattern = joinPath(parentDirectory(host), ".gazetron-XXXXXX");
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
