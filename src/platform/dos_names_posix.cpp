#include "platform/dos_names_posix.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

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

}  // namespace

DosNames::DosNames(std::string workingDirectory) : workingDirectory_(std::move(workingDirectory)) {}

const std::string& DosNames::resolve(const std::string& dosName) {
  auto found = resolved_.find(dosName);
  if (found != resolved_.end()) return found->second;
  return resolved_.emplace(dosName, lookUp(dosName)).first->second;
}

std::string DosNames::findInDirectory(const std::string& directory, const std::string& name) {
  std::string exact = joinPath(directory.empty() ? "." : directory, name);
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

std::string DosNames::lookUp(const std::string& dosName) {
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
      path = joinPath(path, component);
      continue;
    }
    if (searching) {
      std::string key = path + '\0' + component;
      auto known = directories_.find(key);
      if (known != directories_.end()) {
        path = known->second;
        continue;
      }
      std::string match = findInDirectory(path, component);
      if (!match.empty()) {
        path = joinPath(path, match);
        if (isDirectory(path)) directories_.emplace(std::move(key), path);
        continue;
      }
      searching = false;
    }
    path = joinPath(path, component);
  }
  if (path.empty()) return ".";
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

bool pathExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

std::string joinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

}  // namespace gazetron
