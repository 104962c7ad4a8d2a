#include "support/test_board.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "run/run.h"
#include "support/fake_platform.h"

namespace gazetron::testing {

TempDir::TempDir() : path_(makeTempDirectory()) {}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> withReadableColours(std::vector<std::string> lines) {
  static const char* const kColours[][2] = {{"TEXTCOLOUR", "7"},   {"DATECOLOUR", "11"},
                                            {"BOXCOLOUR", "9"},    {"HEADERCOLOUR", "14"},
                                            {"PRESSCOLOUR", "10"}, {"ENTERCOLOUR", "12"}};
  for (const auto& [keyword, value] : kColours) {
    bool named = false;
    for (const std::string& line : lines) {
      if (upperCased(line).find(keyword) != std::string::npos) named = true;
    }
    if (!named) lines.push_back(std::string(keyword) + " " + value);
  }
  return lines;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

std::vector<std::string> filesIn(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string upperCased(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return text;
}

namespace {

constexpr const char* kMemoryHome = "/board";

std::string withLineEnds(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& line : lines) bytes += line + "\r\n";
  return bytes;
}

}  // namespace

TestBoard::TestBoard(BoardDisk disk) {
  if (disk == BoardDisk::Host) {
    dir_ = std::make_unique<TempDir>();
    home_ = dir_->path();
  } else {
    memory_ = std::make_unique<MemoryFileSystem>();
    home_ = kMemoryHome;
    memory_->makeDirectory(home_);
    memory_->setWorkingDirectory(memory_->hostName(home_));
  }
  process.environment = {"PATH=/usr/bin:/bin", "GAZETRON=" + home()};
}

void TestBoard::writeConfig(const std::vector<std::string>& lines) {
  writeHomeFile("GAZETRON.CFG", withLineEnds(lines));
}

void TestBoard::writeNews(const std::vector<std::string>& lines) {
  writeHomeFile("NEWS.TXT", withLineEnds(lines));
}

void TestBoard::writeHomeFile(const std::string& name, const std::string& bytes) {
  if (memory_) {
    memory_->write(home() + "/" + name, bytes);
  } else {
    writeFile(home() + "/" + name, bytes);
  }
}

std::string TestBoard::readHomeFile(const std::string& name) const {
  if (memory_)
    return exists(*memory_, home() + "/" + name) ? memory_->read(home() + "/" + name) : "";
  return readFile(home() + "/" + name);
}

bool TestBoard::homeFileExists(const std::string& name) const {
  if (memory_) return exists(*memory_, home() + "/" + name);
  return fileExists(home() + "/" + name);
}

void TestBoard::makeHomeDirectory(const std::string& name) {
  if (memory_) {
    memory_->makeDirectory(home() + "/" + name);
  } else {
    std::filesystem::create_directories(home() + "/" + name);
  }
}

std::vector<std::string> TestBoard::homeFiles(const std::string& directory) const {
  const std::string path = directory.empty() ? home() : home() + "/" + directory;
  return memory_ ? memory_->list(path) : filesIn(path);
}

int TestBoard::run() {
  screen_ = std::make_unique<ScreenConsole>();
  FileSystem* files = nullptr;
  if (memory_) {
    memory_->forgetNames();
    files = memory_.get();
  } else {
    names_ = std::make_unique<HostNames>(home());
    files_ = std::make_unique<HostFileSystem>(*names_);
    files = files_.get();
  }
  commands_ = std::make_unique<RecordingCommandRunner>();
  failing_ = std::make_unique<FailingFileSystem>(*files, failFiles);
  if (beforeRun) beforeRun(*this);
  FileSystem& used = failFiles ? static_cast<FileSystem&>(*failing_) : *files;
  Platform platform{*screen_, used, process, clock, *commands_};
  return gazetron::run(platform);
}

}  // namespace gazetron::testing
