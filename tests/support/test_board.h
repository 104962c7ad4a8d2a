// Test doubles and a whole board, in memory or in a scoped temporary
// directory: write a GAZETRON.CFG and a news file, run the program against
// the in-memory screen with a fixed date, read what it wrote.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/escapes.h"
#include "support/failing_file_system.h"
#include "support/fakes.h"
#include "support/host_files.h"
#include "support/memory_file_system.h"
#include "support/screen_console.h"
#include "support/visible.h"

namespace gazetron::testing {

// `lines` with a line for each colour keyword they lack, at the end: the
// colours of the example board, which a caller can read, for boards whose
// test is about something else.
std::vector<std::string> withReadableColours(std::vector<std::string> lines);

// A scoped temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
bool fileExists(const std::string& path);
// The names in a directory, sorted.
std::vector<std::string> filesIn(const std::string& directory);
// ASCII letters made capitals, as the program shows a host path.
std::string upperCased(std::string text);

// Where a board keeps its files: in memory (no disk touched, the same on
// every host) or in a scoped temporary directory on the host's disk, for
// tests of the host's own file layer.
enum class BoardDisk { Memory, Host };

// One board: its home directory (also the working directory of the run).
// Names given to the board's own file calls are relative to the home
// directory, with "/" between directories.
class TestBoard {
 public:
  explicit TestBoard(BoardDisk disk = BoardDisk::Memory);

  // Lines joined with CR LF, each one ended.
  void writeConfig(const std::vector<std::string>& lines);
  void writeNews(const std::vector<std::string>& lines);
  void writeHomeFile(const std::string& name, const std::string& bytes);
  std::string readHomeFile(const std::string& name) const;
  bool homeFileExists(const std::string& name) const;
  void makeHomeDirectory(const std::string& name);
  // The names directly in the home directory (or in one of its
  // directories), sorted.
  std::vector<std::string> homeFiles(const std::string& directory = {}) const;

  // A whole run; a fresh platform every time, the files kept.
  int run();

  // The home directory as GAZETRON names it: the temporary directory on the
  // host, or "/board" in memory.
  const std::string& home() const { return home_; }
  // A home file's name ("/" between directories) as the error stream and
  // `--check` spell it: "board/..." in memory, the absolute path on the
  // host's disk.
  std::string hostNameOf(std::string name) const {
    if (memory_) return "board/" + name;
    for (char& c : name) {
      if (c == '/') c = kHostSeparator;
    }
    return home_ + kHostSeparator + name;
  }
  ScreenConsole& screen() { return *screen_; }
  FakeProcess process;
  FixedClock clock;
  RecordingCommandRunner& commands() { return *commands_; }
  // Set before run() to change how the run sees the host.
  std::function<void(TestBoard&)> beforeRun;
  // Set before run() to put a FailingFileSystem between the run and the
  // board's files; failingFiles() then shows what the run asked of them.
  FailingFileSystem::FailWhen failFiles;
  FailingFileSystem& failingFiles() { return *failing_; }
  // The board's files in memory; null on the host's disk.
  MemoryFileSystem* memoryFiles() { return memory_.get(); }

 private:
  std::unique_ptr<TempDir> dir_;
  std::unique_ptr<MemoryFileSystem> memory_;
  std::string home_;
  std::unique_ptr<HostNames> names_;
  std::unique_ptr<ScreenConsole> screen_;
  std::unique_ptr<HostFileSystem> files_;
  std::unique_ptr<FailingFileSystem> failing_;
  std::unique_ptr<RecordingCommandRunner> commands_;
};

}  // namespace gazetron::testing
