// What the rewrite tests on both hosts run against: the configuration, a
// news file with expired entries, and a look at what a directory holds.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/test_board.h"

namespace gazetron::testing {

// Today is 1996-03-15 (FixedClock): with DELENTRY 100 the limit is 19960215,
// so 14 February has expired and 15 February has not.
inline std::vector<std::string> config(const std::string& delEntry, const std::string& delFile,
                                       const std::string& newestOnTop = "Y",
                                       const std::string& inFileName = "NEWS.TXT") {
  std::vector<std::string> lines = {
      "DIVIDER ---",
      "FILENAME NEWS",
      "INFILENAME " + inFileName,
      "DATEFORMAT 1",
      "YOURFORMAT 1",
      "FILECOPY N",
      "NEWESTONTOP " + newestOnTop,
      "ENTERPROMPT N",
      "TEXTCOLOUR 7",
      "DATECOLOUR 11",
      "BOXCOLOUR 9",
      "HEADERCOLOUR 14",
  };
  if (!delEntry.empty()) lines.push_back("DELENTRY " + delEntry);
  if (!delFile.empty()) lines.push_back("DELFILE " + delFile);
  return lines;
}

// Two expired entries above a kept one, with the operator's own empty lines,
// a mix of CR LF and lone LF, and no line end after the last line.
// clang-format off
inline constexpr char kNews[] =
    "01-01-96" CRLF "Old headline" CRLF "Old body" CRLF CRLF "---" CRLF
    "14-02-96\n" "Feb headline\n" "---" CRLF
    "15-02-96" CRLF "Kept headline" CRLF "Body A" CRLF CRLF "Body B\n" "---";
// clang-format on

// The disks a test of a file changed during the run can use: memory, and
// the host's own where it lets a file open for reading be replaced.
inline std::vector<BoardDisk> disksThatReplaceOpenFiles() {
  HostNames names;
  std::vector<BoardDisk> disks = {BoardDisk::Memory};
  if (HostFileSystem(names).replacesOpenFiles()) disks.push_back(BoardDisk::Host);
  return disks;
}

inline std::set<std::string> directoryListing(const std::string& path) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

}  // namespace gazetron::testing
