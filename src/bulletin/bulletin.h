// What the bulletin steps of one run share: the host, the settings and the
// fixed tables (read-only once start-up is done), the head's REGTEXT line,
// the news file, the two output files and the entry counter.
#pragma once

#include <string>

#include "bulletin/dual_writer.h"
#include "bulletin/news_file.h"
#include "bulletin/news_warnings.h"
#include "bulletin/run_notes.h"
#include "format/colour_markup.h"
#include "format/entry_box.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "settings/tables.h"

namespace gazetron {

enum class WalkOrder { NewestFirst, OldestFirst };

struct Bulletin {
  // The referenced records must outlive the bulletin; their owner fills
  // them before the first step runs.
  Bulletin(Platform& platform, const Settings& settings, const FixedTables& tables,
           const std::string& errorFilePath, RunNotes& notes = unheardNotes(),
           NewsWarnings& warnings = unheardWarnings())
      : platform(platform),
        settings(settings),
        tables(tables),
        errorFilePath(errorFilePath),
        notes(notes),
        warnings(warnings) {}

  Platform& platform;
  const Settings& settings;
  const FixedTables& tables;
  // gazetron.err in the home directory; empty when there is none.
  const std::string& errorFilePath;
  // REGTEXT's forms for the head, from start-up (convertRegText).
  MarkedLine regText;
  NewsFile news;
  DualWriter out;
  // Owned by the walk: given its start value as the walk begins, stepped
  // by each numbered box.
  long long entryCounter = 0;
  // What the walk did, for the run's summary.
  long long entriesWritten = 0;
  // The new bulletins took the old ones' place.
  bool replaced = false;
  long long entriesExpired = 0;
  // Hears what the run meets; nobody listens unless the run is a check.
  RunNotes& notes;
  // Hears what the walk finds in the news file that the operator should
  // know of.
  NewsWarnings& warnings;
  // Where the steps build a line's forms and a box's rows, the room kept
  // from entry to entry.
  ColourForms forms;
  BoxRows boxRows;

  std::string_view colour(double number) const { return colourSequence(tables, number); }
};

}  // namespace gazetron
