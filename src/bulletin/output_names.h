// The names of the bulletins, fixed once for the run from FILENAME: the two
// display files, and the web page, UTF-8 form and feed when they are asked
// for.
#pragma once

#include <string>

namespace gazetron {

struct Settings;

// One ".ANS" or ".ASC" suffix (exact case) comes off FILENAME.
std::string outputBaseName(const std::string& fileName);

struct OutputNames {
  std::string ansi;         // base + ".ANS"
  std::string plain;        // base + ".ASC"
  std::string html;         // base + ".HTM"
  std::string utf8;         // base + ".UTF"
  std::string feed;         // base + ".XML"
  bool writesHtml = false;  // HTMLBULLETIN
  bool writesUtf8 = false;  // UTF8BULLETIN
  bool writesFeed = false;  // FEEDBULLETIN
};

OutputNames outputNames(const std::string& fileName);
// The names for a run of these settings: FILENAME's, and which forms it writes.
OutputNames outputNames(const Settings& settings);

}  // namespace gazetron
