#include "run/host_spelling.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "finish/copying.h"
#include "platform/platform_error.h"
#include "run/run_context.h"

namespace gazetron {

namespace {

bool opensAName(std::string_view text, size_t at) {
  if (at == 0) return true;
  char before = text[at - 1];
  return before == ' ' || before == '"' || before == '\'' || before == '(';
}

bool closesAName(std::string_view text, size_t at) {
  if (at == text.size()) return true;
  char after = text[at];
  if (after == ' ' || after == '"' || after == '\'' || after == ',' || after == ';' ||
      after == ')') {
    return true;
  }
  return (after == ':' || after == '.') && (at + 1 == text.size() || text[at + 1] == ' ');
}

// Each DOS name of the run that `text` holds, with its host name, longest
// first, so that a copy's "BBS\TXT\NEWS.ASC" wins over PATH's "BBS\TXT". A
// name the text does not hold is not looked up: a name the run never
// writes (the web page of a run without one) would cost a listing of its
// directory for nothing.
std::vector<std::pair<std::string, std::string>> namesOfTheRun(RunContext& ctx,
                                                               std::string_view text) {
  FileSystem& files = ctx.platform.files;
  const Settings& s = ctx.settings;
  std::vector<std::string> names = {
      ctx.homeDir,       ctx.configFilePath, ctx.errorFilePath, s.newsFileName, ctx.outputs.ansi,
      ctx.outputs.plain, ctx.outputs.html,   ctx.outputs.utf8,  s.path,         s.archiveFileName};
  if (!ctx.outputs.ansi.empty()) {
    try {
      for (const Copy& copy : copiesAskedFor(files, s, ctx.outputs)) {
        names.push_back(copy.source);
        names.push_back(copy.target);
      }
    } catch (const PlatformError&) {
      // A name no file can have keeps the spelling it was given in.
    }
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() > b.size() : a < b;
  });
  names.erase(std::unique(names.begin(), names.end()), names.end());
  std::vector<std::pair<std::string, std::string>> spelled;
  for (const std::string& name : names) {
    if (name.empty() || text.find(name) == std::string_view::npos) continue;
    try {
      spelled.emplace_back(name, files.hostName(name));
    } catch (const PlatformError&) {
    }
  }
  return spelled;
}

}  // namespace

std::string spelledForHost(RunContext& ctx, std::string_view text) {
  const auto names = namesOfTheRun(ctx, text);
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  while (at < text.size()) {
    bool replaced = false;
    if (opensAName(text, at)) {
      for (const auto& [dos, host] : names) {
        if (text.compare(at, dos.size(), dos) != 0 || !closesAName(text, at + dos.size())) {
          continue;
        }
        out += host;
        at += dos.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out.push_back(text[at++]);
  }
  return out;
}

}  // namespace gazetron
