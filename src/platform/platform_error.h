// Failures of the host: a file that cannot be opened, created, written or
// renamed, or a command interpreter that cannot start. The platform layer
// throws these; the run driver catches them at the top of the run, reports
// them and ends with exit status 1.
#pragma once

#include <stdexcept>
#include <string>

namespace gazetron {

class PlatformError : public std::runtime_error {
 public:
  // `dosText` is the DOS-style error ("File not found", ...), `name` the name
  // as the program formed it, `hostReason` what the host said.
  PlatformError(std::string dosText, std::string name, std::string hostReason)
      : std::runtime_error(dosText + ": " + name),
        dosText_(std::move(dosText)),
        name_(std::move(name)),
        hostReason_(std::move(hostReason)) {}

  const std::string& dosText() const { return dosText_; }
  const std::string& name() const { return name_; }
  const std::string& hostReason() const { return hostReason_; }

 private:
  std::string dosText_;
  std::string name_;
  std::string hostReason_;
};

inline constexpr const char* kBadFileName = "Bad file name or number";
inline constexpr const char* kFileNotFound = "File not found";
inline constexpr const char* kPathNotFound = "Path not found";
inline constexpr const char* kPermissionDenied = "Permission denied";
inline constexpr const char* kDiskFull = "Disk full";
inline constexpr const char* kDeviceError = "Device I/O error";
inline constexpr const char* kSharingViolation = "Sharing violation";

}  // namespace gazetron
