// The real file system on Windows. Names are native (Windows is case-blind
// already), so they go to the host as given, but for the blanks at the end
// of each part, which do not count there, as on DOS; bytes are never
// translated. Every failure throws PlatformError with the DOS-style text,
// the name as the program formed it and the host's own message.
#pragma once

#include <string>

#include "platform/files.h"

namespace gazetron {

class Win32FileSystem : public FileSystem {
 public:
  // Relative names are taken from `workingDirectory`, or from the process's
  // current directory when it is empty.
  explicit Win32FileSystem(std::string workingDirectory = {});

  std::unique_ptr<InputFile> openRead(const std::string& name) override;
  std::unique_ptr<OutputFile> openAppend(const std::string& name) override;
  std::unique_ptr<ReplacementFile> openReplacement(const std::string& name,
                                                   Keep keep = Keep::Nothing) override;
  std::optional<PlatformError> replacementRefused(const std::string& name,
                                                  Keep keep = Keep::Nothing) override;
  void remove(const std::string& name) override;
  FileStamp stamp(const std::string& name) override;
  std::string hostName(const std::string& name) override;
  std::unique_ptr<DirectoryLock> lockDirectory(const std::string& name) override;
  void removeStaleTemporaries(const std::string& directory) override;
  // A file open here cannot be renamed over.
  bool replacesOpenFiles() const override { return false; }

 private:
  std::string hostPath(const std::string& name) const;

  std::string workingDirectory_;
};

// The name as the host takes it: the blanks at the end of each part left
// out ("C:\BBS\NEWS  " is "C:\BBS\NEWS").
std::string withoutTrailingBlanks(const std::string& name);

// The DOS-style text for a Windows error code.
const char* win32DosErrorText(unsigned long error);
// The system's message for a Windows error code, on one line.
std::string win32ErrorMessage(unsigned long error);

}  // namespace gazetron
