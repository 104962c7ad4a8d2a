// The records that live for the whole run, passed by reference: settings,
// fixed tables, the news lines, the two output files, the entry counter.
#pragma once

#include <string>

#include "bulletin/dual_writer.h"
#include "bulletin/news_lines.h"
#include "platform/platform.h"
#include "startup/settings.h"
#include "startup/tables.h"

namespace gazetron {

// The program ends: unwinds to the top of the run with the exit status.
struct ProgramEnd {
  int status = 0;
};

inline constexpr const char* kVersion = "2.1";

struct RunContext {
  explicit RunContext(Platform& p) : platform(p) {}

  Platform& platform;
  std::string version;
  FixedTables tables;
  std::string HomeDir;
  std::string ConfigFilePath;
  std::string ErrorFilePath;
  Settings settings;
  NewsLines news;
  DualWriter out;
  long long entryCounter = 0;
  std::string ansiFileName;
  std::string plainFileName;

  // Shorthands for the sequences every writer uses.
  std::string_view colour(double number) const { return colourSequence(tables, number); }
};

// Runs the program once, start to end; returns the exit status.
int run(Platform& platform);

}  // namespace gazetron
