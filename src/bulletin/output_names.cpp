#include "bulletin/output_names.h"

namespace gazetron {

std::string outputBaseName(const std::string& fileName) {
  if (fileName.size() >= 4) {
    std::string suffix = fileName.substr(fileName.size() - 4);
    if (suffix == ".ANS" || suffix == ".ASC") return fileName.substr(0, fileName.size() - 4);
  }
  return fileName;
}

OutputNames outputNames(const std::string& fileName) {
  std::string base = outputBaseName(fileName);
  return {base + ".ANS", base + ".ASC"};
}

}  // namespace gazetron
