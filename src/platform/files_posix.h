// The real file system under DOS names, for POSIX hosts.
#pragma once

#include "platform/dos_names_posix.h"
#include "platform/files.h"

namespace gazetron {

class PosixFileSystem : public FileSystem {
 public:
  explicit PosixFileSystem(DosNames& names) : names_(names) {}

  std::unique_ptr<InputFile> openRead(const std::string& name) override;
  std::unique_ptr<OutputFile> openWrite(const std::string& name) override;
  std::unique_ptr<OutputFile> openAppend(const std::string& name) override;
  bool exists(const std::string& name) override;
  void remove(const std::string& name) override;
  void replaceContents(const std::string& name, std::string_view contents) override;
  std::string hostName(const std::string& name) override;

 private:
  const std::string& resolve(const std::string& name);
  std::unique_ptr<OutputFile> openOutput(const std::string& name, int flags);

  DosNames& names_;
};

}  // namespace gazetron
