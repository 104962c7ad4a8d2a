// The host's real file layer for tests, with relative names taken from one
// directory (a board's home): DOS names looked up case-blind on POSIX,
// native names on Windows. A test that builds a Platform by hand with
// HostNames and HostFileSystem runs on both hosts.
#pragma once

#include <memory>
#include <string>

#include "platform/commands.h"

#ifdef _WIN32
#include "platform/files_win32.h"
#else
#include "platform/commands_posix.h"
#include "platform/dos_names_posix.h"
#include "platform/files_posix.h"
#endif

namespace gazetron::testing {

#ifdef _WIN32
// What separates the parts of a host path.
inline constexpr char kHostSeparator = '\\';
// Windows names need no mapping; only the directory that relative names are
// taken from is kept.
class HostNames {
 public:
  explicit HostNames(std::string workingDirectory = {})
      : workingDirectory_(std::move(workingDirectory)) {}
  const std::string& workingDirectory() const { return workingDirectory_; }

 private:
  std::string workingDirectory_;
};

class HostFileSystem : public Win32FileSystem {
 public:
  explicit HostFileSystem(HostNames& names) : Win32FileSystem(names.workingDirectory()) {}
};
#else
inline constexpr char kHostSeparator = '/';
using HostNames = DosNames;
using HostFileSystem = PosixFileSystem;
#endif

// A new, empty directory under the host's temporary directory.
std::string makeTempDirectory();

}  // namespace gazetron::testing
