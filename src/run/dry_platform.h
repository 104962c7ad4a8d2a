// The host as a run under `--check` sees it: every file is read from the
// real file system, but nothing is written, deleted or run; whether the
// host would let the run write or delete a file is asked of it
// (FileSystem::replacementRefused), so the check fails where the run would. What the run
// would write lives in an overlay of names (with no contents kept, so a
// check of a huge news file costs no memory), the console shows nothing,
// the editor is not started, and the error stream goes nowhere: the check
// hears how the run ends through its RunNotes.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system_wrapper.h"
#include "platform/platform.h"

namespace gazetron {

class DryFileSystem : public FileSystemWrapper {
 public:
  // `real` must outlive this object.
  explicit DryFileSystem(FileSystem& real) : FileSystemWrapper(real) {}

  std::unique_ptr<InputFile> openRead(const std::string& name) override;
  std::unique_ptr<OutputFile> openAppend(const std::string& name) override;
  std::unique_ptr<ReplacementFile> openReplacement(const std::string& name,
                                                   Keep keep = Keep::Nothing) override;
  void remove(const std::string& name) override;
  FileStamp stamp(const std::string& name) override;
  void removeStaleTemporaries(const std::string& directory) override;
  void removeStaleTemporariesBehindLink(const std::string& name) override;

  enum class Change { Written, Removed };
  // What the run would have done to one file in the end.
  struct Changed {
    std::string hostName;
    Change change;
    bool existed;  // the file was there before the run
  };
  // Every file the run would have written or removed, in the order it first
  // would have touched them.
  std::vector<Changed> changes() const;

 private:
  void requireChangeable(const std::string& name, Keep keep);
  void note(const std::string& name, const std::string& host, Change change);

  std::map<std::string, Change> changes_;  // by host name
  std::vector<Changed> order_;             // the change as first noted
};

// Shows nothing and never waits.
class SilentConsole : public Console {
 public:
  void setColours(int, int) override {}
  void clear() override {}
  void moveTo(int, int) override {}
  void write(std::string_view) override {}
  void writeLine(std::string_view) override {}
  void bell() override {}
  void waitForKey() override {}
  void suspend() override {}
  void resume() override {}
  void flush() override {}
};

// The real process's environment, no command line, and an error stream
// that goes nowhere: the check hears the run's end through its notes.
class DryProcess : public Process {
 public:
  explicit DryProcess(Process& real) : real_(real) {}
  std::string commandLine() override { return {}; }
  std::vector<std::string> environmentStrings() override { return real_.environmentStrings(); }
  void reportError(std::string_view) override {}
  bool inputIsTerminal() override { return real_.inputIsTerminal(); }

 private:
  Process& real_;
};

class NoCommands : public CommandRunner {
 public:
  void runEditor(const std::string&, const std::string&) override {}
};

// The bundle: a Platform whose files, console, process and commands are the
// dry ones above, and whose clock is the real one.
class DryPlatform {
 public:
  explicit DryPlatform(Platform& real)
      : files(real.files),
        process(real.process),
        platform_{console, files, process, real.clock, commands} {}
  DryPlatform(const DryPlatform&) = delete;
  DryPlatform& operator=(const DryPlatform&) = delete;

  Platform& platform() { return platform_; }

  SilentConsole console;
  DryFileSystem files;
  DryProcess process;
  NoCommands commands;

 private:
  Platform platform_;
};

}  // namespace gazetron
