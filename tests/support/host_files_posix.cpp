#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

#include "support/host_files.h"

namespace gazetron::testing {

std::string makeTempDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "gazetron-test-XXXXXX").string();
  char* made = ::mkdtemp(pattern.data());
  if (made == nullptr) throw std::runtime_error("cannot make a temporary directory");
  return made;
}

}  // namespace gazetron::testing
