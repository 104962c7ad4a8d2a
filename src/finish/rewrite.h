// The news file written anew without its empty lines, which drops the
// entries that expired in this run for good.
#pragma once

#include <string>

namespace gazetron {

class NewsLines;
struct Platform;
struct Settings;

// Every non-empty line, each followed by CR LF.
std::string rewrittenNews(const NewsLines& news);

// Runs when DELFILE is not "N" and DELENTRY is not 0. The news file is
// replaced whole or not at all.
void rewriteExpiredEntries(Platform& platform, const Settings& settings, const NewsLines& news);

}  // namespace gazetron
