// What the bulletin steps of one run share: the host, the settings and the
// fixed tables (read-only once start-up is done), the news file, the two
// output files and the entry counter.
#pragma once

#include <string>
#include <vector>

#include "bulletin/dual_writer.h"
#include "bulletin/news_file.h"
#include "format/colour_markup.h"
#include "format/entry_box.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "settings/tables.h"

namespace gazetron {

enum class WalkOrder { NewestFirst, OldestFirst };

// What a check of the news file wants to hear of the run.
struct WalkNotes {
  // Where each expired entry is, with its date line and headline.
  std::vector<std::string> expired;
  // Where each line too wide for the screen is, and how wide.
  std::vector<std::string> tooWide;
  // Each file the run would write over the news file or the configuration.
  std::vector<std::string> clashes;
};

struct Bulletin {
  // The referenced records must outlive the bulletin; their owner fills
  // them before the first step runs.
  Bulletin(Platform& platform, const Settings& settings, const FixedTables& tables,
           const std::string& errorFilePath)
      : platform(platform), settings(settings), tables(tables), errorFilePath(errorFilePath) {}

  Platform& platform;
  const Settings& settings;
  const FixedTables& tables;
  // gazetron.err in the home directory; empty when there is none.
  const std::string& errorFilePath;
  NewsFile news;
  DualWriter out;
  long long entryCounter = 0;
  // What the walk did, for the run's summary.
  long long entriesWritten = 0;
  // The new bulletins took the old ones' place.
  bool replaced = false;
  long long entriesExpired = 0;
  // Null unless the run is a check.
  WalkNotes* notes = nullptr;
  // Where the steps build a line's forms and a box's rows, the room kept
  // from entry to entry.
  ColourForms forms;
  BoxRows boxRows;

  std::string_view colour(double number) const { return colourSequence(tables, number); }
};

}  // namespace gazetron
