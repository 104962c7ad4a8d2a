#include "run/preflight.h"

#include <string>
#include <vector>

#include "platform/platform_error.h"
#include "run/run_context.h"

namespace gazetron {

namespace {

// The refusal as the error that stops the run: what the host said, what
// the run would have written there, and what to change.
[[noreturn]] void stop(const PlatformError& refusal, const std::string& what,
                       const std::string& fix) {
  throw PlatformError(refusal.dosText(), refusal.name(),
                      refusal.hostReason() + "; " + what + ", so nothing was changed: " + fix);
}

void checkNewsFile(RunContext& ctx) {
  FileSystem& files = ctx.platform.files;
  const Settings& s = ctx.settings;
  const std::string& news = s.newsFileName;
  const std::string inConfig = " in " + ctx.configFilePath;
  if (!exists(files, news)) {
    // Loading makes it, empty, and ends on the input-missing screen.
    if (auto refusal = files.replacementRefused(news)) {
      stop(*refusal, "the news file is missing and this run cannot make it there",
           "write the board's news into it, or name the news file with INFILENAME" + inConfig);
    }
    return;
  }
  if (!rewritesNews(s)) return;
  const std::string what = "the news file is written anew without its expired entries";
  const std::string fix =
      "run GAZETRON as the board's user, change what stands in the way, or set "
      "DELFILE N" +
      inConfig + " to keep expired entries in it";
  // The host's reason first: a file this user may not write for another
  // reason than its read-only mark (another user's, in another's
  // directory) is named for that reason.
  if (auto refusal = files.replacementRefused(news, Keep::OwnerAndMode)) {
    stop(*refusal, what, fix);
  }
  if (!isWritable(files, news)) {
    throw PlatformError(kPermissionDenied, news,
                        files.hostName(news) +
                            ": the news file is read-only, so its expired entries stay; make it "
                            "writable, or set DELFILE N; nothing was changed");
  }
}

// The archive is replaced as the news file is, in the same set; what it
// holds is read first.
void checkArchive(RunContext& ctx) {
  FileSystem& files = ctx.platform.files;
  const Settings& s = ctx.settings;
  if (!archivesEntries(s)) return;
  const std::string& archive = s.archiveFileName;
  const std::string what =
      "expired entries go to the end of the archive as they leave the news file";
  const std::string fix =
      "run GAZETRON as the board's user, change what stands in the way, or name another "
      "ARCHIVE in " +
      ctx.configFilePath;
  if (auto refusal = files.replacementRefused(archive, Keep::OwnerAndMode)) {
    stop(*refusal, what, fix);
  }
  // A link that leads nowhere is made where it leads, as a missing file.
  const FileStamp stamp = files.stamp(archive);
  if (!stamp.exists) return;
  if (!stamp.writable) {
    throw PlatformError(kPermissionDenied, archive,
                        files.hostName(archive) +
                            ": the archive is read-only, so expired entries cannot go to it; make "
                            "it writable, or name another ARCHIVE; nothing was changed");
  }
  // A FIFO, a device, a file this user may not read.
  try {
    files.openRead(archive);
  } catch (const PlatformError& refusal) {
    stop(refusal, what, fix);
  }
}

void checkBulletins(RunContext& ctx) {
  FileSystem& files = ctx.platform.files;
  const OutputNames& outputs = ctx.outputs;
  struct Output {
    const std::string& name;
    const char* what;
  };
  std::vector<Output> written = {{outputs.ansi, "the ANSI bulletin"},
                                 {outputs.plain, "the plain bulletin"}};
  if (outputs.writesHtml) written.push_back({outputs.html, "the web page"});
  if (outputs.writesUtf8) written.push_back({outputs.utf8, "the UTF-8 bulletin"});
  if (outputs.writesFeed) written.push_back({outputs.feed, "the feed"});
  for (const Output& output : written) {
    if (auto refusal = files.replacementRefused(output.name)) {
      stop(*refusal, std::string(output.what) + " cannot be written there",
           "run GAZETRON as the board's user, change what stands in the way, or choose another "
           "FILENAME in " +
               ctx.configFilePath);
    }
  }
}

void checkErrorLog(RunContext& ctx) {
  FileSystem& files = ctx.platform.files;
  // A directory under the log's name is the fatal error's own business: its
  // screen is the report that matters, and it shows without the log.
  if (ctx.errorFilePath.empty() || isDirectory(files, ctx.errorFilePath)) return;
  if (auto refusal = files.replacementRefused(ctx.errorFilePath)) {
    stop(*refusal, "the error log of a fatal error is written there",
         "run GAZETRON as the board's user, or let this user write the home directory " +
             ctx.homeDir);
  }
}

}  // namespace

void preflight(RunContext& ctx) {
  checkNewsFile(ctx);
  checkArchive(ctx);
  checkBulletins(ctx);
  checkErrorLog(ctx);
}

}  // namespace gazetron
