#include "platform/files_win32.h"

#include <atomic>

#include "platform/block_writer.h"
#include "platform/line_reader.h"
#include "platform/platform_error.h"
#include "platform/windows_api.h"

namespace gazetron {

namespace {

constexpr DWORD kBlockSize = 1 << 16;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

[[noreturn]] void fail(DWORD error, const std::string& name, const std::string& hostPath) {
  throw PlatformError(win32DosErrorText(error), name, hostPath + ": " + win32ErrorMessage(error));
}

void checkName(const std::string& name) {
  if (name.empty()) throw PlatformError(kBadFileName, name, "the name is empty");
  // Windows would end the name at the NUL byte and quietly use another
  // file ("X\0.ANS" and "X\0.ASC" would both be X).
  if (name.find('\0') != std::string::npos) {
    throw PlatformError(kBadFileName, name, "the name holds a NUL byte");
  }
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Rooted ("\NEWS"), drive-qualified ("C:NEWS", "C:\NEWS") and UNC names
// stand on their own; everything else is relative.
bool isRelative(const std::string& name) {
  if (!name.empty() && isSeparator(name.front())) return false;
  return !(name.size() >= 2 && name[1] == ':');
}

// The directory part of a name with its separator ("C:\NEWS\", "C:"), or
// empty for a plain name.
std::string directoryPart(const std::string& path) {
  size_t end = path.find_last_of("\\/:");
  return end == std::string::npos ? std::string{} : path.substr(0, end + 1);
}

bool writeAll(HANDLE file, std::string_view bytes, DWORD& error) {
  while (!bytes.empty()) {
    DWORD chunk = bytes.size() > kBlockSize ? kBlockSize : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr)) {
      error = ::GetLastError();
      return false;
    }
    if (written == 0) {
      error = ERROR_DISK_FULL;
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

// Closes the handle however its owner ends, even when a constructor that
// reads throws.
struct Handle {
  HANDLE file;
  ~Handle() { ::CloseHandle(file); }
};

class Win32InputFile : public InputFile {
 public:
  Win32InputFile(HANDLE file, std::string name, std::string hostPath)
      : file_{file},
        name_(std::move(name)),
        hostPath_(std::move(hostPath)),
        lines_([this](char* block, size_t size) { return readBlock(block, size); }) {}

  bool atEnd() const override { return lines_.atEnd(); }
  std::string readLine() override { return lines_.readLine(); }

 private:
  size_t readBlock(char* block, size_t size) {
    DWORD got = 0;
    if (!::ReadFile(file_.file, block, static_cast<DWORD>(size), &got, nullptr)) {
      fail(::GetLastError(), name_, hostPath_);
    }
    return got;
  }

  Handle file_;
  std::string name_;
  std::string hostPath_;
  // Last: it reads the first block as it is made, through the members above.
  LineReader lines_;
};

class Win32OutputFile : public OutputFile {
 public:
  Win32OutputFile(HANDLE file, std::string name, std::string hostPath)
      : file_(file),
        name_(std::move(name)),
        hostPath_(std::move(hostPath)),
        blocks_([this](std::string_view bytes) { writeBlock(bytes); }) {}
  ~Win32OutputFile() override {
    if (file_ != INVALID_HANDLE_VALUE) ::CloseHandle(file_);
  }

  void write(std::string_view bytes) override {
    if (file_ == INVALID_HANDLE_VALUE) return;
    blocks_.write(bytes);
  }

  void close() override {
    if (file_ == INVALID_HANDLE_VALUE) return;
    HANDLE file = file_;
    try {
      blocks_.flush();
    } catch (...) {
      ::CloseHandle(file);
      file_ = INVALID_HANDLE_VALUE;
      throw;
    }
    file_ = INVALID_HANDLE_VALUE;
    if (!::CloseHandle(file)) fail(::GetLastError(), name_, hostPath_);
  }

 private:
  void writeBlock(std::string_view bytes) {
    DWORD error = 0;
    if (!writeAll(file_, bytes, error)) fail(error, name_, hostPath_);
  }

  HANDLE file_;
  std::string name_;
  std::string hostPath_;
  BlockWriter blocks_;
};

std::unique_ptr<OutputFile> openOutput(const std::string& name, const std::string& host,
                                       DWORD access, DWORD disposition) {
  HANDLE file = ::CreateFileA(host.c_str(), access, kShareAll, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) fail(::GetLastError(), name, host);
  return std::make_unique<Win32OutputFile>(file, name, host);
}

}  // namespace

const char* win32DosErrorText(unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return kFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_UNIT:
    case ERROR_NOT_READY:
      return kPathNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_CURRENT_DIRECTORY:
      return kPermissionDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
      return kDiskFull;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_PARAMETER:
      return kBadFileName;
    default:
      return kDeviceError;
  }
}

std::string win32ErrorMessage(unsigned long error) {
  char* text = nullptr;
  DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length > 0 && text != nullptr ? std::string(text, length) : std::string{};
  if (text != nullptr) ::LocalFree(text);
  for (char& c : message) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  while (!message.empty() && (message.back() == ' ' || message.back() == '.')) message.pop_back();
  if (message.empty()) message = "error " + std::to_string(error);
  return message;
}

Win32FileSystem::Win32FileSystem(std::string workingDirectory)
    : workingDirectory_(std::move(workingDirectory)) {}

std::string Win32FileSystem::hostPath(const std::string& name) const {
  checkName(name);
  if (workingDirectory_.empty() || !isRelative(name)) return name;
  if (isSeparator(workingDirectory_.back())) return workingDirectory_ + name;
  return workingDirectory_ + "\\" + name;
}

std::unique_ptr<InputFile> Win32FileSystem::openRead(const std::string& name) {
  std::string host = hostPath(name);
  // A directory cannot be opened this way; Windows refuses with "access
  // denied", as DOS did.
  HANDLE file = ::CreateFileA(host.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) fail(::GetLastError(), name, host);
  return std::make_unique<Win32InputFile>(file, name, host);
}

std::unique_ptr<OutputFile> Win32FileSystem::openWrite(const std::string& name) {
  return openOutput(name, hostPath(name), GENERIC_WRITE, CREATE_ALWAYS);
}

// Append-only access makes every write land at the end of the file.
std::unique_ptr<OutputFile> Win32FileSystem::openAppend(const std::string& name) {
  return openOutput(name, hostPath(name), FILE_APPEND_DATA | SYNCHRONIZE, OPEN_ALWAYS);
}

bool Win32FileSystem::exists(const std::string& name) {
  if (name.empty() || name.find('\0') != std::string::npos) return false;
  return ::GetFileAttributesA(hostPath(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void Win32FileSystem::remove(const std::string& name) {
  std::string host = hostPath(name);
  if (!::DeleteFileA(host.c_str())) fail(::GetLastError(), name, host);
}

void Win32FileSystem::replaceContents(const std::string& name, std::string_view contents) {
  static std::atomic<unsigned> serial{0};
  std::string host = hostPath(name);
  std::string prefix = directoryPart(host) + ".gazetron-" + std::to_string(::GetCurrentProcessId());
  std::string temp;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; file == INVALID_HANDLE_VALUE; ++attempt) {
    temp = prefix + "-" + std::to_string(serial++) + ".tmp";
    file = ::CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
    if (file != INVALID_HANDLE_VALUE) break;
    DWORD error = ::GetLastError();
    if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt >= 100) {
      fail(error, name, temp);
    }
  }
  DWORD error = 0;
  if (writeAll(file, contents, error) && !::FlushFileBuffers(file)) error = ::GetLastError();
  if (!::CloseHandle(file) && error == 0) error = ::GetLastError();
  if (error == 0 && !::MoveFileExA(temp.c_str(), host.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = ::GetLastError();
  }
  if (error != 0) {
    ::DeleteFileA(temp.c_str());
    fail(error, name, host);
  }
}

std::string Win32FileSystem::hostName(const std::string& name) { return hostPath(name); }

}  // namespace gazetron
