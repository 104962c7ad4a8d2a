#include "run/name_clashes.h"

#include <vector>

#include "finish/copying.h"
#include "run/run_context.h"

namespace gazetron {

namespace {

// The files whose contents the run keeps: the news file, the
// configuration and the archive.
enum class Kept { None, News, Config, Archive };

struct Written {
  std::string name;
  std::string what;            // what the run would write there
  std::string fix;             // the setting to change
  Kept rewrites = Kept::None;  // the kept file it writes anew
  FileStamp stamp = {};
};

// The settings that part the two files. An archive is named by ARCHIVE,
// where the clash names INFILENAME for the news file.
std::string fixFor(const Written& target, Kept clashesWith) {
  if (clashesWith != Kept::Archive) return target.fix;
  if (target.fix == "INFILENAME") return "ARCHIVE";
  if (target.fix == "FILENAME or INFILENAME") return "FILENAME or ARCHIVE";
  return target.fix + " or ARCHIVE";
}

char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Two names are one file when they lead to the same one, and also when
// neither has a file yet and they differ only in case: the first of them
// made is the file the other finds, as every name is looked up case-blind
// (an archive named GAZETRON.ERR, made tonight, would be the next fatal
// error's log).
bool sameFile(const FileStamp& a, const FileStamp& b) {
  if (a.identity == b.identity) return true;
  if (a.taken || b.taken || a.identity.size() != b.identity.size()) return false;
  for (size_t i = 0; i < a.identity.size(); ++i) {
    if (asciiUpper(a.identity[i]) != asciiUpper(b.identity[i])) return false;
  }
  return true;
}

}  // namespace

std::vector<PlatformError> findNameClashes(RunContext& ctx) {
  std::vector<PlatformError> clashes;
  FileSystem& files = ctx.platform.files;
  const Settings& s = ctx.settings;
  std::vector<Written> written = {
      {ctx.outputs.ansi, "the ANSI bulletin", "FILENAME or INFILENAME"},
      {ctx.outputs.plain, "the plain bulletin", "FILENAME or INFILENAME"},
  };
  if (ctx.outputs.writesHtml) {
    written.push_back({ctx.outputs.html, "the web page", "FILENAME or INFILENAME"});
  }
  if (ctx.outputs.writesUtf8) {
    written.push_back({ctx.outputs.utf8, "the UTF-8 bulletin", "FILENAME or INFILENAME"});
  }
  if (ctx.outputs.writesFeed) {
    written.push_back({ctx.outputs.feed, "the feed", "FILENAME or INFILENAME"});
  }
  if (!ctx.errorFilePath.empty()) {
    written.push_back({ctx.errorFilePath, "the error log of a fatal error", "INFILENAME"});
  }
  for (const Copy& copy : copiesAskedFor(files, s, ctx.outputs)) {
    written.push_back({copy.target, "a copy of " + copy.source, "PATH"});
  }
  if (rewritesNews(s)) {
    written.push_back(
        {s.newsFileName, "the news file without its expired entries", "INFILENAME", Kept::News});
  }
  const bool archives = archivesEntries(s);
  if (archives) {
    written.push_back(
        {s.archiveFileName, "the archive of expired entries", "ARCHIVE", Kept::Archive});
  }

  struct KeptFile {
    const std::string& name;
    const char* what;
    Kept which;
  };
  std::vector<KeptFile> kept = {{s.newsFileName, "the news file", Kept::News},
                                {ctx.configFilePath, "the configuration", Kept::Config}};
  if (archives) kept.push_back({s.archiveFileName, "the archive", Kept::Archive});
  for (Written& target : written) target.stamp = files.stamp(target.name);
  for (const KeptFile& file : kept) {
    const FileStamp stamp = files.stamp(file.name);
    for (const Written& target : written) {
      if (target.rewrites == file.which) continue;
      // The archive at the news file's name is told once, as the archive
      // that would overwrite the news file.
      if (target.rewrites == Kept::News && file.which == Kept::Archive) continue;
      if (!sameFile(target.stamp, stamp)) continue;
      clashes.emplace_back(kPermissionDenied, target.name,
                           "it is " + std::string(file.what) + " " + file.name + ", which " +
                               target.what + " would overwrite; nothing was changed: choose " +
                               "another " + fixFor(target, file.which) + " in " +
                               ctx.configFilePath);
    }
  }
  return clashes;
}

}  // namespace gazetron
