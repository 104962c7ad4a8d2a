// Files under DOS-style names ("C:\NEWS\GAZETRON.CFG"). The back-end maps a
// name to a host file; on POSIX "\" separates directories and every
// component is found case-blind. Every failure throws PlatformError.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace gazetron {

class InputFile {
 public:
  virtual ~InputFile() = default;
  virtual bool atEnd() const = 0;
  // The bytes up to CR LF or a lone LF (not kept), or up to the end of the
  // file for a last line without one. Empty at the end.
  virtual std::string readLine() = 0;
};

class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // Bytes are written untranslated.
  virtual void write(std::string_view bytes) = 0;
  // Flushes and closes; a write error that shows only now is thrown here.
  // Closing twice does nothing.
  virtual void close() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual std::unique_ptr<InputFile> openRead(const std::string& name) = 0;
  // Creates the file, or truncates an existing one.
  virtual std::unique_ptr<OutputFile> openWrite(const std::string& name) = 0;
  // Creates the file when it is missing; writes go to its end.
  virtual std::unique_ptr<OutputFile> openAppend(const std::string& name) = 0;
  virtual bool exists(const std::string& name) = 0;
  virtual void remove(const std::string& name) = 0;
  // Replaces the file's contents so that at no moment is there no complete
  // file under the name: the old contents stay whole if anything fails.
  virtual void replaceContents(const std::string& name, std::string_view contents) = 0;
  // The host's name for the file, as given to other programs.
  virtual std::string hostName(const std::string& name) = 0;
};

}  // namespace gazetron
