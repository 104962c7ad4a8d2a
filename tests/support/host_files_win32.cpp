#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/commands_win32.h"
#include "platform/windows_api.h"
#include "support/host_files.h"

namespace gazetron::testing {

// CreateDirectory fails on a name that exists, so the first name it makes
// is ours alone.
std::string makeTempDirectory() {
  std::string base = std::filesystem::temp_directory_path().string();
  if (!base.empty() && base.back() != '\\' && base.back() != '/') base += '\\';
  unsigned seed = static_cast<unsigned>(::GetCurrentProcessId()) * 2654435761u ^
                  static_cast<unsigned>(::GetTickCount());
  for (int attempt = 0; attempt < 1000; ++attempt) {
    seed = seed * 1103515245u + 12345u;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%06X", (seed >> 8) & 0xFFFFFF);
    std::string path = base + "gazetron-test-" + suffix;
    if (::CreateDirectoryA(path.c_str(), nullptr)) return path;
    if (::GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error("cannot make a temporary directory");
}

}  // namespace gazetron::testing
