#include "finish/copying.h"

#include "bulletin/output_names.h"
#include "platform/platform.h"
#include "platform/platform_error.h"
#include "settings/settings.h"

namespace gazetron {

namespace {

void showScreen(Console& console, const std::string& text) {
  console.clear();
  console.moveTo(5, 8);
  console.writeLine(text);
  console.flush();
}

// The last part of a host name.
std::string baseName(const std::string& hostName) {
  size_t separator = hostName.find_last_of("\\/:");
  return separator == std::string::npos ? hostName : hostName.substr(separator + 1);
}

// The files the run writes, plain bulletin first.
std::vector<const std::string*> writtenFiles(const OutputNames& outputs) {
  std::vector<const std::string*> files = {&outputs.plain, &outputs.ansi};
  if (outputs.writesHtml) files.push_back(&outputs.html);
  if (outputs.writesUtf8) files.push_back(&outputs.utf8);
  return files;
}

void makeCopy(FileSystem& files, const std::string& path, const Copy& copy, CopyReport& report) {
  const std::string what = copy.source + " to " + copy.target;
  if (!isDirectory(files, path)) {
    report.notMade.push_back(what + " (PATH " + path + " is not a directory)");
    return;
  }
  if (!exists(files, copy.source)) {
    report.notMade.push_back(what + " (" + copy.source + " is not there)");
    return;
  }
  try {
    // A file copied onto itself is already where it has to be.
    if (files.stamp(copy.source).identity != files.stamp(copy.target).identity) {
      // Asked first, so the line says what stands in the way (a PATH this
      // user may not write), and `--check` says it too.
      if (auto refusal = files.replacementRefused(copy.target)) throw *refusal;
      copyFile(files, copy.source, copy.target);
    }
    ++report.made;
  } catch (const PlatformError& error) {
    report.notMade.push_back(what + " (" + error.dosText() + ": " + error.hostReason() + ")");
  }
}

}  // namespace

std::string inPath(const std::string& path, const std::string& name) {
  if (!path.empty() && (path.back() == '\\' || path.back() == '/')) return path + name;
  return path + "\\" + name;
}

std::vector<Copy> pathCopies(FileSystem& files, const OutputNames& outputs,
                             const std::string& path) {
  std::vector<Copy> copies;
  for (const std::string* source : writtenFiles(outputs)) {
    copies.push_back({*source, inPath(path, baseName(files.hostName(*source)))});
  }
  return copies;
}

std::vector<Copy> altNewsCopies(const OutputNames& outputs, const std::string& path) {
  // ALTNEWS.ASC from NEWS.ASC, ALTNEWS.ANS from NEWS.ANS, and so on: every
  // output name ends with its four-character suffix.
  std::vector<Copy> copies;
  for (const std::string* source : writtenFiles(outputs)) {
    copies.push_back(
        {inPath(path, *source), inPath(path, "ALTNEWS" + source->substr(source->size() - 4))});
  }
  return copies;
}

std::vector<Copy> copiesAskedFor(FileSystem& files, const Settings& s, const OutputNames& outputs) {
  std::vector<Copy> copies;
  // With no PATH there is no target: a copy would land in the current
  // directory or the root, so none is made.
  if (s.path.empty()) return copies;
  if (s.fileCopy.on) copies = pathCopies(files, outputs, s.path);
  if (s.altNews.on) {
    for (Copy& copy : altNewsCopies(outputs, s.path)) copies.push_back(std::move(copy));
  }
  return copies;
}

CopyReport copyFiles(Platform& platform, const Settings& s, const OutputNames& outputs) {
  Console& console = platform.console;
  FileSystem& files = platform.files;
  CopyReport report;
  if (s.fileCopy.on) {
    showScreen(console, "Copying files to " + s.path);
    if (!s.path.empty()) {
      for (const Copy& copy : pathCopies(files, outputs, s.path)) {
        makeCopy(files, s.path, copy, report);
      }
    }
  }
  if (s.altNews.on) {
    showScreen(console, "Copying NEWS.A?? files to ALTNEWS.A??");
    if (!s.path.empty()) {
      for (const Copy& copy : altNewsCopies(outputs, s.path)) makeCopy(files, s.path, copy, report);
    }
  }
  return report;
}

}  // namespace gazetron
