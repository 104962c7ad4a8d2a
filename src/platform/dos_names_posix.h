// DOS-style names on a POSIX file system. "\" separates directories like
// "/", and every component is looked up case-blind the way DOS and Windows
// do: an exact match wins, otherwise the first case-blind match in byte
// order; trailing spaces in a component do not count. A name that matches
// nothing keeps the case it was written in.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace gazetron {

class DosNames {
 public:
  // Relative names are taken from `workingDirectory`, or from the process's
  // current directory when it is empty.
  explicit DosNames(std::string workingDirectory = {});

  // The host path of a DOS name: absolute, as the operator can paste it
  // into a shell anywhere. A name is resolved once and then keeps its host
  // path for the life of this object, so a file deleted and made again
  // under the same name keeps its case.
  const std::string& resolve(const std::string& dosName);

  // How the operator typed a name that the program upper-cased: the parts
  // of every later name that begins with it are looked for as typed where
  // they are not there in upper case (see matchDosName).
  void typedAs(const std::string& dosName, const std::string& asTyped);

  // Looks a plain name up in one directory, case-blind; `typed` as for
  // matchDosName.
  static std::string findInDirectory(const std::string& directory, const std::string& name,
                                     const std::string& typed = {});

 private:
  std::string lookUp(const std::string& dosName);

  std::string workingDirectory_;
  // A name as the program forms it and as the operator typed it, both with
  // "/" between parts: the same length, and the same bytes but for case.
  struct Typed {
    std::string name;
    std::string asTyped;
  };
  std::vector<Typed> typed_;
  std::unordered_map<std::string, std::string> resolved_;
  // The directories on the way, each found once: every name of a run is
  // in the same few directories.
  std::unordered_map<std::string, std::string> directories_;
};

// The DOS-style text for a host error number met on `hostPath`.
const char* dosErrorText(int error, const std::string& hostPath);

bool isDirectory(const std::string& hostPath);
std::string parentDirectory(const std::string& hostPath);
// True when anything is at `hostPath`, a dangling link included.
bool pathExists(const std::string& hostPath);
// `name` in `directory`, with one "/" between them.
std::string joinPath(const std::string& directory, const std::string& name);

}  // namespace gazetron
