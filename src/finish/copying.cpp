#include "finish/copying.h"

#include <memory>
#include <optional>

#include "bulletin/output_names.h"
#include "platform/platform.h"
#include "platform/platform_error.h"
#include "platform/replacement_set.h"
#include "settings/settings.h"

namespace gazetron {

namespace {

void showScreen(Console& console, const std::string& text) {
  console.clear();
  console.moveTo(5, 8);
  console.writeLine(text);
  console.flush();
}

// The last part of a host name. The host's name is a whole path, so only
// its separators end a part: a colon is a drive's only at the start of a
// Windows path, and on POSIX it is a character of the file's name.
std::string baseName(const std::string& hostName) {
  size_t separator = hostName.find_last_of("\\/");
  return separator == std::string::npos ? hostName : hostName.substr(separator + 1);
}

// The files the run writes, plain bulletin first.
std::vector<const std::string*> writtenFiles(const OutputNames& outputs) {
  std::vector<const std::string*> files = {&outputs.plain, &outputs.ansi};
  if (outputs.writesHtml) files.push_back(&outputs.html);
  if (outputs.writesUtf8) files.push_back(&outputs.utf8);
  if (outputs.writesFeed) files.push_back(&outputs.feed);
  return files;
}

// The copies of one run, made as one set: each is written beside its
// target as it comes, and all of them take their names together at the end
// of the step, or none does.
class CopySet {
 public:
  CopySet(FileSystem& files, const std::string& path, CopyReport& report)
      : files_(files), path_(path), report_(report) {}

  // `from` is where the bytes come from: the copy's own source, or the file
  // that is about to become it.
  void add(const Copy& copy, const std::string& from) {
    std::string what = copy.source + " to " + copy.target;
    if (!isDirectory(files_, path_)) {
      report_.notMade.push_back(what + " (PATH " + path_ + " is not a directory)");
      return;
    }
    if (!exists(files_, from)) {
      report_.notMade.push_back(what + " (" + copy.source + " is not there)");
      return;
    }
    // A file copied onto itself is already where it has to be.
    const std::string target = files_.stamp(copy.target).identity;
    if (files_.stamp(copy.source).identity == target || files_.stamp(from).identity == target) {
      ++report_.made;
      return;
    }
    whats_.push_back(std::move(what));
    if (failure_) return;  // the set is not made: no need to write more of it
    try {
      // Asked first, so the line says what stands in the way (a PATH this
      // user may not write), and `--check` says it too.
      if (auto refusal = files_.replacementRefused(copy.target)) throw *refusal;
      copies_.push_back(writeCopy(files_, from, copy.target));
    } catch (const PlatformError& error) {
      failure_ = error;
    }
  }

  // Puts every copy in place; a set half in place is a host failure.
  void finish() {
    if (!failure_) {
      try {
        ReplacementSet set;
        for (const auto& copy : copies_) set.add(*copy);
        set.commit();
        report_.made += static_cast<int>(whats_.size());
        return;
      } catch (const PartlyReplaced&) {
        throw;
      } catch (const PlatformError& error) {
        failure_ = error;
      }
    }
    for (const auto& copy : copies_) copy->discard();
    for (const std::string& what : whats_) {
      report_.notMade.push_back(what + " (" + failure_->dosText() + ": " + failure_->hostReason() +
                                ")");
    }
  }

 private:
  FileSystem& files_;
  const std::string& path_;
  CopyReport& report_;
  std::vector<std::string> whats_;  // the copies of the set, as reported
  std::vector<std::unique_ptr<ReplacementFile>> copies_;
  std::optional<PlatformError> failure_;
};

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
  CopySet set(files, s.path, report);
  if (s.fileCopy.on) {
    showScreen(console, "Copying files to " + s.path);
    if (!s.path.empty()) {
      for (const Copy& copy : pathCopies(files, outputs, s.path)) set.add(copy, copy.source);
    }
  }
  if (s.altNews.on) {
    showScreen(console, "Copying NEWS.A?? files to ALTNEWS.A??");
    if (!s.path.empty()) {
      // The copies in PATH that the second copies are made from are not in
      // place yet when this run makes them: their bytes come from the files
      // they copy.
      std::vector<const std::string*> written = writtenFiles(outputs);
      std::vector<Copy> copies = altNewsCopies(outputs, s.path);
      for (size_t i = 0; i < copies.size(); ++i) {
        set.add(copies[i], s.fileCopy.on ? *written[i] : copies[i].source);
      }
    }
  }
  set.finish();
  return report;
}

}  // namespace gazetron
