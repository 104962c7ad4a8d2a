#include "platform/dos_names_posix.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/dos_name_match.h"
#include "platform/platform_error.h"

namespace gazetron {

namespace {

// The process's current directory as the operator named it: the shell's
// PWD when it is absolute and leads to this very directory (a board reached
// through a link keeps the link's name), the host's own path of it
// otherwise, and empty when the host cannot say (relative names are then
// taken as they are).
std::string currentDirectory() {
  struct stat here;
  if (::stat(".", &here) != 0) return {};
  const char* pwd = ::getenv("PWD");
  struct stat named;
  if (pwd != nullptr && pwd[0] == '/' && ::stat(pwd, &named) == 0 && named.st_dev == here.st_dev &&
      named.st_ino == here.st_ino) {
    std::string path = pwd;
    // A path with "." or ".." parts is no name an operator typed.
    if (path.find("/./") == std::string::npos && path.find("/../") == std::string::npos &&
        !path.ends_with("/.") && !path.ends_with("/..")) {
      return path;
    }
  }
  char* real = ::getcwd(nullptr, 0);
  if (real == nullptr) return {};
  std::string path = real;
  std::free(real);
  return path;
}

}  // namespace

DosNames::DosNames(std::string workingDirectory)
    : workingDirectory_(workingDirectory.empty() ? currentDirectory()
                                                 : std::move(workingDirectory)) {}

const std::string& DosNames::resolve(const std::string& dosName) {
  auto found = resolved_.find(dosName);
  if (found != resolved_.end()) return found->second;
  return resolved_.emplace(dosName, lookUp(dosName)).first->second;
}

void DosNames::typedAs(const std::string& dosName, const std::string& asTyped) {
  if (dosName.size() != asTyped.size() || dosName == asTyped) return;
  Typed typed{dosName, asTyped};
  std::replace(typed.name.begin(), typed.name.end(), '\\', '/');
  std::replace(typed.asTyped.begin(), typed.asTyped.end(), '\\', '/');
  typed_.push_back(std::move(typed));
}

std::string DosNames::findInDirectory(const std::string& directory, const std::string& name,
                                      const std::string& typed) {
  const std::string where = directory.empty() ? "." : directory;
  return matchDosName(
      name, [&](const std::string& exact) { return pathExists(joinPath(where, exact)); },
      [&](const std::function<void(std::string_view)>& visit) {
        DIR* dir = ::opendir(where.c_str());
        if (dir == nullptr) return;
        while (dirent* entry = ::readdir(dir)) {
          std::string_view candidate = entry->d_name;
          if (candidate != "." && candidate != "..") visit(candidate);
        }
        ::closedir(dir);
      },
      typed);
}

std::string DosNames::lookUp(const std::string& dosName) {
  std::string name = dosName;
  std::replace(name.begin(), name.end(), '\\', '/');
  bool absolute = !name.empty() && name.front() == '/';
  std::string path = absolute ? "/" : workingDirectory_;
  // The operator's own spelling of the parts this name shares with a name
  // typed as a whole.
  std::string_view asTyped;
  for (const Typed& typed : typed_) {
    if (name.starts_with(typed.name) && typed.name.size() > asTyped.size() &&
        (name.size() == typed.name.size() || typed.name.back() == '/' ||
         name[typed.name.size()] == '/')) {
      asTyped = typed.asTyped;
    }
  }
  bool searching = true;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string component = dosNamePart(std::string_view(name).substr(start, end - start));
    std::string typed =
        end <= asTyped.size() ? dosNamePart(asTyped.substr(start, end - start)) : std::string();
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
      std::string match = findInDirectory(path, component, typed);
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
