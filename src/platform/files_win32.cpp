#include "platform/files_win32.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>
#include <vector>

#include "platform/block_writer.h"
#include "platform/exit_hold.h"
#include "platform/platform_error.h"
#include "platform/temporary_names.h"
#include "platform/windows_api.h"

// After <windows.h>, which it needs.
#include <aclapi.h>

namespace gazetron {

namespace {

constexpr DWORD kBlockSize = 1 << 16;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// How long a temporary file has to be left alone before a later run takes
// it for the remains of a run that was killed, in the host's 100 ns units.
constexpr std::int64_t kStaleTime = 60LL * 10000000;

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

std::string upperCased(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return text;
}

std::string fullPath(const std::string& path) {
  DWORD length = ::GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
  if (length == 0) return path;
  std::string full(length, '\0');
  DWORD got = ::GetFullPathNameA(path.c_str(), length, full.data(), nullptr);
  full.resize(got < length ? got : 0);
  return full.empty() ? path : full;
}

// A full path as the disk spells it: every part that exists in the case it
// was made in (the drive letter a capital), the parts that do not as
// written. "\\?\" and device paths are left as they are.
std::string spelledOnDisk(std::string full) {
  size_t start = 0;  // where the parts below the root begin
  if (full.size() >= 3 && full[1] == ':' && isSeparator(full[2])) {
    if (full[0] >= 'a' && full[0] <= 'z') full[0] = static_cast<char>(full[0] - 32);
    start = 3;
  } else if (full.rfind("\\\\", 0) == 0 && full.rfind("\\\\?\\", 0) != 0 &&
             full.rfind("\\\\.\\", 0) != 0) {
    // \\server\share\: the share is the root.
    size_t server = full.find('\\', 2);
    size_t share = server == std::string::npos ? server : full.find('\\', server + 1);
    if (share == std::string::npos) return full;
    start = share + 1;
  } else {
    return full;
  }
  std::string spelled = full.substr(0, start);
  bool onDisk = true;
  while (start < full.size()) {
    size_t end = full.find('\\', start);
    if (end == std::string::npos) end = full.size();
    std::string part = full.substr(start, end - start);
    // A wildcard would find some other entry.
    if (onDisk && !part.empty() && part.find_first_of("*?") == std::string::npos) {
      WIN32_FIND_DATAA found{};
      HANDLE search = ::FindFirstFileA((spelled + part).c_str(), &found);
      if (search != INVALID_HANDLE_VALUE) {
        ::FindClose(search);
        part = found.cFileName;
      } else {
        onDisk = false;
      }
    }
    spelled += part;
    if (end < full.size()) spelled.push_back('\\');
    start = end + 1;
  }
  return spelled;
}

// "user BBS", as Windows names the account this run works as.
std::string userText() {
  char name[257] = {};
  DWORD size = sizeof name;
  if (!::GetUserNameA(name, &size)) return "this user";
  return std::string("user ") + name;
}

// Whether this run's account may add a file to the directory, as the
// directory's access list says; true when the host cannot say (the
// replacement itself then meets what stands in the way).
bool mayAddFile(const std::string& directory) {
  const SECURITY_INFORMATION parts =
      OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
  DWORD needed = 0;
  ::GetFileSecurityA(directory.c_str(), parts, nullptr, 0, &needed);
  if (needed == 0) return true;
  std::vector<char> descriptor(needed);
  if (!::GetFileSecurityA(directory.c_str(), parts, descriptor.data(), needed, &needed)) {
    return true;
  }
  HANDLE process = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, &process)) {
    return true;
  }
  HANDLE token = nullptr;
  BOOL duplicated = ::DuplicateToken(process, SecurityImpersonation, &token);
  ::CloseHandle(process);
  if (!duplicated) return true;
  GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE,
                             FILE_ALL_ACCESS};
  DWORD wanted = FILE_ADD_FILE;
  ::MapGenericMask(&wanted, &mapping);
  PRIVILEGE_SET privileges{};
  DWORD privilegesSize = sizeof privileges;
  DWORD granted = 0;
  BOOL allowed = FALSE;
  BOOL checked = ::AccessCheck(descriptor.data(), token, wanted, &mapping, &privileges,
                               &privilegesSize, &granted, &allowed);
  ::CloseHandle(token);
  return !checked || allowed;
}

void writeAll(HANDLE file, std::string_view bytes, const std::string& name,
              const std::string& hostPath) {
  while (!bytes.empty()) {
    DWORD chunk = bytes.size() > kBlockSize ? kBlockSize : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr)) {
      fail(::GetLastError(), name, hostPath);
    }
    if (written == 0) fail(ERROR_DISK_FULL, name, hostPath);
    bytes.remove_prefix(written);
  }
}

std::int64_t timeOf(const FILETIME& time) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                   time.dwLowDateTime);
}

FileStamp stampOf(const BY_HANDLE_FILE_INFORMATION& info) {
  FileStamp stamp;
  stamp.exists = true;
  stamp.identity =
      std::to_string(info.dwVolumeSerialNumber) + ":" +
      std::to_string((static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
  stamp.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  stamp.modified = timeOf(info.ftLastWriteTime);
  return stamp;
}

// The temporary files a run is writing, removed when Ctrl+C, Ctrl+Break or
// closing the console window ends the process first.
struct Temporaries {
  std::mutex lock;
  std::set<std::string> paths;
};
Temporaries& temporaries() {
  static Temporaries* const all = new Temporaries;
  return *all;
}

// What a hold takes, and Ctrl+C's handler after it: the handler waits for
// the last hold to end, and then keeps the lock, so that nothing is begun
// between its removing the temporaries and the end of the process.
std::recursive_mutex& exitLock() {
  static std::recursive_mutex* const lock = new std::recursive_mutex;
  return *lock;
}

BOOL WINAPI removeTemporaries(DWORD) {
  exitLock().lock();
  Temporaries& all = temporaries();
  std::lock_guard<std::mutex> guard(all.lock);
  for (const std::string& path : all.paths) ::DeleteFileA(path.c_str());
  return FALSE;  // the next handler, and in the end the default one, runs
}

void holdTemporary(const std::string& path) {
  static std::once_flag installed;
  std::call_once(installed, [] { ::SetConsoleCtrlHandler(removeTemporaries, TRUE); });
  Temporaries& all = temporaries();
  std::lock_guard<std::mutex> guard(all.lock);
  all.paths.insert(path);
}

void releaseTemporary(const std::string& path) {
  Temporaries& all = temporaries();
  std::lock_guard<std::mutex> guard(all.lock);
  all.paths.erase(path);
}

std::string randomLetters() {
  static std::atomic<unsigned> serial{0};
  std::uint64_t state = (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 32) ^
                        ::GetTickCount64() ^ (static_cast<std::uint64_t>(serial++) * 7919);
  return temporaryLetters(state);
}

// A second name for the file at `path`, beside it and shaped as a
// temporary file's, so that it can be put back after `path` has been
// renamed over; empty when the host gives it none (a file system without
// hard links, such as FAT).
std::string secondName(const std::string& path) {
  const std::string directory = directoryPart(path);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = directory + kTemporaryPrefix + randomLetters();
    if (::CreateHardLinkA(name.c_str(), path.c_str(), nullptr)) return name;
    DWORD error = ::GetLastError();
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) break;
  }
  return {};
}

bool isTemporaryName(const std::string& name) {
  size_t prefix = sizeof kTemporaryPrefix - 1;
  if (name.compare(0, prefix, kTemporaryPrefix) != 0) return false;
  std::string rest = name.substr(prefix);
  auto allOf = [](const std::string& text, auto test) {
    if (text.empty()) return false;
    for (char c : text) {
      if (!test(c)) return false;
    }
    return true;
  };
  auto alnum = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (rest.size() == 6 && allOf(rest, alnum)) return true;
  // The names earlier versions gave them: ".gazetron-<process>-<serial>.tmp".
  if (rest.size() > 4 && rest.compare(rest.size() - 4, 4, ".tmp") == 0) {
    std::string numbers = rest.substr(0, rest.size() - 4);
    size_t dash = numbers.find('-');
    return dash != std::string::npos && allOf(numbers.substr(0, dash), digit) &&
           allOf(numbers.substr(dash + 1), digit);
  }
  return false;
}

// Closes the handle however its owner ends, even when a constructor that
// reads throws.
struct Handle {
  HANDLE file;
  ~Handle() {
    if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
  }
};

// Opens a file on disk for reading; a pipe, a device or a directory is
// refused.
HANDLE openRegular(const std::string& name, const std::string& host,
                   BY_HANDLE_FILE_INFORMATION& info) {
  HANDLE file = ::CreateFileA(host.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) fail(::GetLastError(), name, host);
  if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    ::CloseHandle(file);
    throw PlatformError(kPermissionDenied, name, host + ": not a file on disk");
  }
  return file;
}

class Win32InputFile : public InputFile {
 public:
  Win32InputFile(HANDLE file, const BY_HANDLE_FILE_INFORMATION& info, std::string name,
                 std::string hostPath)
      : file_{file},
        stamp_(stampOf(info)),
        name_(std::move(name)),
        hostPath_(std::move(hostPath)) {}

  const FileStamp& stamp() const override { return stamp_; }
  // Every read names its offset, so readers at different places keep out
  // of each other's way.
  size_t readAt(std::uint64_t offset, char* block, size_t size) override {
    size_t done = 0;
    while (done < size) {
      OVERLAPPED at{};
      std::uint64_t position = offset + done;
      at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
      at.OffsetHigh = static_cast<DWORD>(position >> 32);
      DWORD chunk = static_cast<DWORD>(std::min<size_t>(size - done, kBlockSize * 16));
      DWORD got = 0;
      if (!::ReadFile(file_.file, block + done, chunk, &got, &at)) {
        DWORD error = ::GetLastError();
        if (error == ERROR_HANDLE_EOF) break;
        fail(error, name_, hostPath_);
      }
      if (got == 0) break;
      done += got;
    }
    return done;
  }

 private:
  Handle file_;
  FileStamp stamp_;
  std::string name_;
  std::string hostPath_;
};

class Win32OutputFile : public OutputFile {
 public:
  Win32OutputFile(HANDLE file, std::string name, std::string hostPath)
      : file_(file),
        name_(std::move(name)),
        hostPath_(std::move(hostPath)),
        blocks_([this](std::string_view bytes) { writeAll(file_, bytes, name_, hostPath_); }) {}
  ~Win32OutputFile() override {
    if (file_ != INVALID_HANDLE_VALUE) ::CloseHandle(file_);
  }

  void write(std::string_view bytes) override {
    if (file_ != INVALID_HANDLE_VALUE) blocks_.write(bytes);
  }

  void close() override {
    if (file_ == INVALID_HANDLE_VALUE) return;
    try {
      blocks_.flush();
    } catch (...) {
      ::CloseHandle(file_);
      file_ = INVALID_HANDLE_VALUE;
      throw;
    }
    HANDLE file = file_;
    file_ = INVALID_HANDLE_VALUE;
    if (!::CloseHandle(file)) fail(::GetLastError(), name_, hostPath_);
  }

 private:
  HANDLE file_;
  std::string name_;
  std::string hostPath_;
  BlockWriter blocks_;
};

// A new file beside its target. It is shared for deleting only, so a later
// run never takes it for a stale one while it is written, and Ctrl+C can
// still remove it. While its set is installed, the file it replaced keeps
// a second name (a hard link), so that it can be put back.
class Win32ReplacementFile : public ReplacementFile {
 public:
  Win32ReplacementFile(std::string name, std::string target, Keep keep)
      : name_(std::move(name)),
        target_(std::move(target)),
        keep_(keep),
        blocks_([this](std::string_view bytes) { writeAll(file_, bytes, name_, target_); }) {
    std::string directory = directoryPart(target_);
    // Ctrl+C between making the file and noting it would leave it.
    ExitHold hold;
    for (int attempt = 0; file_ == INVALID_HANDLE_VALUE; ++attempt) {
      temporary_ = directory + kTemporaryPrefix + randomLetters();
      file_ = ::CreateFileA(temporary_.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file_ != INVALID_HANDLE_VALUE) break;
      DWORD error = ::GetLastError();
      if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt >= 100) {
        temporary_.clear();
        fail(error, name_, target_);
      }
    }
    holdTemporary(temporary_);
  }
  ~Win32ReplacementFile() override {
    discard();
    settle();
  }

  void write(std::string_view bytes) override {
    if (file_ != INVALID_HANDLE_VALUE) blocks_.write(bytes);
  }
  void writeNow(std::string_view bytes) override {
    if (file_ != INVALID_HANDLE_VALUE) blocks_.writeNow(bytes);
  }

  void overwrite(std::uint64_t offset, std::string_view bytes) override {
    if (file_ == INVALID_HANDLE_VALUE) return;
    blocks_.flush();
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    LARGE_INTEGER end{};
    if (!::SetFilePointerEx(file_, at, nullptr, FILE_BEGIN)) fail(::GetLastError(), name_, target_);
    writeAll(file_, bytes, name_, target_);
    if (!::SetFilePointerEx(file_, end, nullptr, FILE_END)) fail(::GetLastError(), name_, target_);
  }

  const std::string& name() const override { return name_; }

  void prepare() override {
    if (file_ == INVALID_HANDLE_VALUE) return;
    try {
      blocks_.flush();
      if (!::FlushFileBuffers(file_)) fail(::GetLastError(), name_, target_);
      HANDLE file = file_;
      file_ = INVALID_HANDLE_VALUE;
      if (!::CloseHandle(file)) fail(::GetLastError(), name_, target_);
      // What would refuse the rename is found now, before any file of the
      // set changes: a directory, a read-only file, a file another
      // program holds open without letting it be deleted.
      DWORD old = ::GetFileAttributesA(target_.c_str());
      if (old != INVALID_FILE_ATTRIBUTES &&
          (old & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
        fail(ERROR_ACCESS_DENIED, name_, target_);
      }
      HANDLE probe =
          ::CreateFileA(target_.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING,
                        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
      if (probe != INVALID_HANDLE_VALUE) {
        ::CloseHandle(probe);
      } else if (::GetLastError() == ERROR_SHARING_VIOLATION) {
        fail(ERROR_SHARING_VIOLATION, name_, target_);
      }
    } catch (...) {
      discard();
      throw;
    }
  }

  void install() override {
    if (file_ != INVALID_HANDLE_VALUE) prepare();
    if (temporary_.empty()) return;
    DWORD old = ::GetFileAttributesA(target_.c_str());
    hadOld_ = old != INVALID_FILE_ATTRIBUTES;
    if (hadOld_) backup_ = secondName(target_);
    if (!::MoveFileExA(temporary_.c_str(), target_.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      DWORD error = ::GetLastError();
      dropBackup(true);
      fail(error, name_, target_);
    }
    // The new file takes its directory's permissions, as a new file does
    // on Windows, and keeps the old one's attributes.
    if (keep_ == Keep::OwnerAndMode && hadOld_) ::SetFileAttributesA(target_.c_str(), old);
    releaseTemporary(temporary_);
    temporary_.clear();
    installed_ = true;
  }

  bool undo() noexcept override {
    if (!installed_) return true;
    installed_ = false;
    if (!hadOld_) return ::DeleteFileA(target_.c_str()) != 0;
    if (backup_.empty()) return false;
    if (!::MoveFileExA(backup_.c_str(), target_.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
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

  // Every rename is written through.
  std::string directory() const override { return directoryPart(target_); }
  void syncDirectory() noexcept override {}

  void discard() noexcept override {
    if (file_ != INVALID_HANDLE_VALUE) ::CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
    if (temporary_.empty()) return;
    ::DeleteFileA(temporary_.c_str());
    releaseTemporary(temporary_);
    temporary_.clear();
  }

 private:
  // A read-only file refuses to lose a name until its mark is taken off;
  // when it is still under its own name too, it gets the mark back.
  void dropBackup(bool stillAtTarget = false) noexcept {
    if (backup_.empty()) return;
    if (!::DeleteFileA(backup_.c_str())) {
      DWORD marks = ::GetFileAttributesA(backup_.c_str());
      if (marks != INVALID_FILE_ATTRIBUTES && (marks & FILE_ATTRIBUTE_READONLY) != 0 &&
          ::SetFileAttributesA(backup_.c_str(), marks & ~FILE_ATTRIBUTE_READONLY) &&
          ::DeleteFileA(backup_.c_str()) && stillAtTarget) {
        ::SetFileAttributesA(target_.c_str(), marks);
      }
    }
    backup_.clear();
  }

  std::string name_;
  std::string target_;
  Keep keep_;
  std::string temporary_;
  HANDLE file_ = INVALID_HANDLE_VALUE;
  BlockWriter blocks_;
  // Once installed: whether the name had a file, and that file's second
  // name, empty when the host gave it none.
  bool installed_ = false;
  bool hadOld_ = false;
  std::string backup_;
};

// The names of the locks this process holds: a mutex is its owner's again
// for the asking, so a second lock within the process is refused here.
struct HeldLocks {
  std::mutex lock;
  std::set<std::string> names;
};
HeldLocks& heldLocks() {
  static HeldLocks* const held = new HeldLocks;
  return *held;
}

// A named mutex for the directory, which Windows frees when its holder
// ends, however it ends.
class Win32DirectoryLock : public DirectoryLock {
 public:
  Win32DirectoryLock(HANDLE mutex, std::string name) : mutex_(mutex), name_(std::move(name)) {}
  ~Win32DirectoryLock() override {
    ::ReleaseMutex(mutex_);
    ::CloseHandle(mutex_);
    HeldLocks& held = heldLocks();
    std::lock_guard<std::mutex> guard(held.lock);
    held.names.erase(name_);
  }
  Win32DirectoryLock(const Win32DirectoryLock&) = delete;
  Win32DirectoryLock& operator=(const Win32DirectoryLock&) = delete;

 private:
  HANDLE mutex_;
  std::string name_;
};

// The lock's name: the directory's volume and its file index, which every
// name of the directory leads to ("\\?\" names, links, short names, other
// drive letters for the same directory).
std::string lockName(const std::string& namespacePrefix, const BY_HANDLE_FILE_INFORMATION& info) {
  char name[64];
  std::snprintf(name, sizeof name, "gazetron-%08lx-%08lx%08lx", info.dwVolumeSerialNumber,
                info.nFileIndexHigh, info.nFileIndexLow);
  return namespacePrefix + name;
}

// True when the file belongs to the user this process runs as (or to the
// owner its new files are given, which for an administrator may be the
// administrators' group).
bool ownedByThisUser(HANDLE file) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                        nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  bool mine = false;
  HANDLE token = nullptr;
  if (owner != nullptr && ::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
    for (TOKEN_INFORMATION_CLASS which : {TokenUser, TokenOwner}) {
      DWORD size = 0;
      ::GetTokenInformation(token, which, nullptr, 0, &size);
      std::vector<char> buffer(size);
      if (size == 0 || !::GetTokenInformation(token, which, buffer.data(), size, &size)) continue;
      PSID sid = which == TokenUser ? reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid
                                    : reinterpret_cast<TOKEN_OWNER*>(buffer.data())->Owner;
      if (::EqualSid(owner, sid)) mine = true;
    }
    ::CloseHandle(token);
  }
  ::LocalFree(descriptor);
  return mine;
}

// A temporary file that a killed run of this user left, opened alone (no
// live run has it open, or the opening fails): a plain file with one name,
// unchanged for a minute.
bool isStale(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file, &info)) return false;
  constexpr DWORD kNotPlain =
      FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  if ((info.dwFileAttributes & kNotPlain) != 0 || info.nNumberOfLinks != 1) return false;
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  return timeOf(info.ftLastWriteTime) + kStaleTime < timeOf(now) && ownedByThisUser(file);
}

}  // namespace

ExitHold::ExitHold() { exitLock().lock(); }
ExitHold::~ExitHold() { exitLock().unlock(); }

// Windows has no signals to keep from a thread: Ctrl+C is handled on a
// thread of the system's, which waits for the holds.
std::thread startWorkerThread(std::function<void()> work) { return std::thread(std::move(work)); }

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

std::string withoutTrailingBlanks(const std::string& name) {
  std::string host;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("\\/", start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    while (!part.empty() && part.back() == ' ') part.pop_back();
    host += part;
    if (end < name.size()) host.push_back(name[end]);
    start = end + 1;
  }
  return host;
}

Win32FileSystem::Win32FileSystem(std::string workingDirectory)
    : workingDirectory_(std::move(workingDirectory)) {}

std::string Win32FileSystem::hostPath(const std::string& name) const {
  checkName(name);
  std::string host = withoutTrailingBlanks(name);
  if (workingDirectory_.empty() || !isRelative(host)) return host;
  if (isSeparator(workingDirectory_.back())) return workingDirectory_ + host;
  return workingDirectory_ + "\\" + host;
}

std::unique_ptr<InputFile> Win32FileSystem::openRead(const std::string& name) {
  std::string host = hostPath(name);
  BY_HANDLE_FILE_INFORMATION info{};
  HANDLE file = openRegular(name, host, info);
  return std::make_unique<Win32InputFile>(file, info, name, host);
}

// Append-only access makes every write land at the end of the file.
std::unique_ptr<OutputFile> Win32FileSystem::openAppend(const std::string& name) {
  std::string host = hostPath(name);
  HANDLE file = ::CreateFileA(host.c_str(), FILE_APPEND_DATA | SYNCHRONIZE, kShareAll, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) fail(::GetLastError(), name, host);
  return std::make_unique<Win32OutputFile>(file, name, host);
}

std::unique_ptr<ReplacementFile> Win32FileSystem::openReplacement(const std::string& name,
                                                                  Keep keep) {
  return std::make_unique<Win32ReplacementFile>(name, hostPath(name), keep);
}

// What openReplacement and its commit need of the host: a directory to
// hold the new file that this account may add files to, no directory at
// the name, and no read-only mark on the file it replaces (the commit
// replaces no such file, as MoveFileEx does not). The owner is none of it: a new file takes its
// directory's permissions, as every new file on Windows does.
std::optional<PlatformError> Win32FileSystem::replacementRefused(const std::string& name, Keep) {
  std::string host;
  try {
    host = hostPath(name);
  } catch (const PlatformError& refusal) {
    return refusal;
  }
  const std::string part = directoryPart(host);
  const std::string directory = part.empty() ? std::string(".") : part;
  DWORD inDirectory = ::GetFileAttributesA(directory.c_str());
  if (inDirectory == INVALID_FILE_ATTRIBUTES || (inDirectory & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return PlatformError(kPathNotFound, name, directory + ": there is no such directory");
  }
  DWORD attributes = ::GetFileAttributesA(host.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return PlatformError(kPermissionDenied, name, host + ": a directory has this name");
  }
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return PlatformError(kPermissionDenied, name,
                         host + ": the file is marked read-only, so it cannot be replaced");
  }
  if (!mayAddFile(directory)) {
    return PlatformError(kPermissionDenied, name,
                         directory + ": " + userText() + " may not make files in this directory");
  }
  return std::nullopt;
}

void Win32FileSystem::remove(const std::string& name) {
  std::string host = hostPath(name);
  if (::DeleteFileA(host.c_str())) return;
  DWORD error = ::GetLastError();
  if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) fail(error, name, host);
}

FileStamp Win32FileSystem::stamp(const std::string& name) {
  std::string host = hostPath(name);
  FileStamp stamp;
  HANDLE file = ::CreateFileA(host.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    BY_HANDLE_FILE_INFORMATION info{};
    bool known = ::GetFileInformationByHandle(file, &info) != 0;
    ::CloseHandle(file);
    if (known) stamp = stampOf(info);
  }
  if (!stamp.exists) stamp.identity = "path:" + upperCased(fullPath(host));
  // The attributes of the name itself: a link is not followed here.
  DWORD attributes = ::GetFileAttributesA(host.c_str());
  stamp.taken = attributes != INVALID_FILE_ATTRIBUTES;
  stamp.directory = stamp.taken && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  stamp.writable =
      stamp.taken && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0;
  return stamp;
}

std::string Win32FileSystem::hostName(const std::string& name) {
  return spelledOnDisk(fullPath(hostPath(name)));
}

std::unique_ptr<DirectoryLock> Win32FileSystem::lockDirectory(const std::string& name) {
  std::string host = hostPath(name);
  // Through links, to the directory itself.
  HANDLE directory = ::CreateFileA(host.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (directory == INVALID_HANDLE_VALUE) {
    DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
        error == ERROR_INVALID_NAME || error == ERROR_DIRECTORY) {
      return std::make_unique<DirectoryLock>();
    }
    return std::make_unique<DirectoryLock>(host +
                                           ": it cannot be opened: " + win32ErrorMessage(error));
  }
  BY_HANDLE_FILE_INFORMATION info{};
  bool known = ::GetFileInformationByHandle(directory, &info) != 0;
  DWORD error = known ? 0 : ::GetLastError();
  ::CloseHandle(directory);
  if (!known) {
    return std::make_unique<DirectoryLock>(host + ": " + win32ErrorMessage(error));
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return std::make_unique<DirectoryLock>();
  }
  if (info.nFileIndexHigh == 0 && info.nFileIndexLow == 0) {
    return std::make_unique<DirectoryLock>(host + ": its file system tells no file index");
  }
  // Global, so that a scheduled task and a run at the console see each
  // other. A global name this run may not open is held by a run of another
  // account; where the session may make no global names at all, local.
  std::string lock = lockName("Global\\", info);
  HANDLE mutex = ::CreateMutexA(nullptr, FALSE, lock.c_str());
  if (mutex == nullptr && ::GetLastError() == ERROR_ACCESS_DENIED) {
    HANDLE other = ::OpenMutexA(SYNCHRONIZE, FALSE, lock.c_str());
    DWORD opened = other != nullptr ? ERROR_SUCCESS : ::GetLastError();
    if (other != nullptr) ::CloseHandle(other);
    if (opened != ERROR_FILE_NOT_FOUND) return nullptr;
  }
  if (mutex == nullptr) {
    lock = lockName("Local\\", info);
    mutex = ::CreateMutexA(nullptr, FALSE, lock.c_str());
  }
  if (mutex == nullptr) {
    return std::make_unique<DirectoryLock>(host + ": " + win32ErrorMessage(::GetLastError()));
  }
  HeldLocks& held = heldLocks();
  std::lock_guard<std::mutex> guard(held.lock);
  DWORD waited = held.names.count(lock) != 0 ? WAIT_TIMEOUT : ::WaitForSingleObject(mutex, 0);
  if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
    held.names.insert(lock);
    return std::make_unique<Win32DirectoryLock>(mutex, lock);
  }
  ::CloseHandle(mutex);
  return nullptr;
}

void Win32FileSystem::removeStaleTemporaries(const std::string& directory) {
  if (directory.empty() || directory.find('\0') != std::string::npos) return;
  std::string host = hostPath(directory);
  if (!isSeparator(host.back()) && host.back() != ':') host += "\\";
  WIN32_FIND_DATAA found{};
  HANDLE search = ::FindFirstFileA((host + kTemporaryPrefix + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  std::vector<std::string> stale;
  do {
    constexpr DWORD kNotPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    if ((found.dwFileAttributes & kNotPlain) == 0 && isTemporaryName(found.cFileName)) {
      stale.push_back(host + found.cFileName);
    }
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
  for (const std::string& path : stale) {
    // Opening it alone fails while any program has it open; a link is
    // opened itself, never followed.
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ | DELETE | READ_CONTROL, 0, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) continue;
    if (isStale(file)) {
      FILE_DISPOSITION_INFO remove{};
      remove.DeleteFile = TRUE;
      ::SetFileInformationByHandle(file, FileDispositionInfo, &remove, sizeof remove);
    }
    ::CloseHandle(file);
  }
}

}  // namespace gazetron
