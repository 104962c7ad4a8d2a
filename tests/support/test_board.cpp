#include "support/test_board.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "run/run.h"

namespace gazetron::testing {

TempDir::TempDir() : path_(makeTempDirectory()) {}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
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

TestBoard::TestBoard() { process.environment = {"PATH=/usr/bin:/bin", "GAZETRON=" + home()}; }

void TestBoard::writeConfig(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& line : lines) bytes += line + "\r\n";
  writeHomeFile("GAZETRON.CFG", bytes);
}

void TestBoard::writeNews(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& line : lines) bytes += line + "\r\n";
  writeHomeFile("NEWS.TXT", bytes);
}

void TestBoard::writeHomeFile(const std::string& name, const std::string& bytes) {
  writeFile(home() + "/" + name, bytes);
}

std::string TestBoard::readHomeFile(const std::string& name) const {
  return readFile(home() + "/" + name);
}

bool TestBoard::homeFileExists(const std::string& name) const {
  return fileExists(home() + "/" + name);
}

int TestBoard::run() {
  names_ = std::make_unique<HostNames>(home());
  screen_ = std::make_unique<ScreenConsole>();
  files_ = std::make_unique<HostFileSystem>(*names_);
  commands_ = std::make_unique<RecordingCommandRunner>(*names_);
  failing_ = std::make_unique<FailingFileSystem>(*files_, failFiles);
  if (beforeRun) beforeRun(*this);
  FileSystem& files = failFiles ? static_cast<FileSystem&>(*failing_) : *files_;
  Platform platform{*screen_, files, process, clock, *commands_};
  return gazetron::run(platform);
}

}  // namespace gazetron::testing
