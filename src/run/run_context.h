// The records that live for the whole run, passed by reference: the host,
// the names start-up forms, the fixed tables, the settings, the bulletin
// with its news lines, outputs, entry counter and the run's listener.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bulletin/bulletin.h"
#include "bulletin/output_names.h"
#include "bulletin/run_notes.h"
#include "finish/copying.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "settings/tables.h"

namespace gazetron {

inline constexpr const char* kVersion = "2.1";

struct RunContext;

// What the walk finds in the news file, worded for the error stream as the
// run's warnings (run/run.cpp). Of each kind the first few are listed, and
// one line after the walk counts the rest.
class RunWarnings : public NewsWarnings {
 public:
  // `ctx` must outlive this object.
  explicit RunWarnings(RunContext& ctx) : ctx_(ctx) {}
  void outOfOrder(long long upper, std::string_view upperDate, long long lower,
                  std::string_view lowerDate) override;
  void dateLikeBodyLine(long long line, std::string_view text) override;
  void endOfFileByte(long long line) override;
  void notInFeed(long long line, std::string_view dateLine) override;
  // Once the walk is done: the line for each kind that had more than it
  // listed.
  void walkDone();
  // The news file is read again from the start: the counts begin anew.
  void readAgain() {
    for (long long& found : found_) found = 0;
  }

  static constexpr long long kListed = 10;

 private:
  enum Kind { kOrder, kDateLike, kEndByte, kNotInFeed, kKinds };
  // Whether this one is still listed; counts it either way.
  bool listed(Kind kind) { return ++found_[kind] <= kListed; }

  RunContext& ctx_;
  long long found_[kKinds] = {};
};

struct RunContext {
  // `notes` hears what the run meets; it must outlive the context.
  explicit RunContext(Platform& p, RunNotes& notes = unheardNotes())
      : platform(p), bulletin(p, settings, tables, errorFilePath, notes, newsWarnings) {}
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;

  Platform& platform;
  std::string version;
  std::string homeDir;
  std::string configFilePath;
  std::string errorFilePath;
  FixedTables tables;
  Settings settings;
  // The configuration's EDITOR line; 0 without one.
  long long editorLine = 0;
  // The run's warnings, as reported: place and text.
  std::vector<std::string> warnings;
  // How the configuration was read, and what of it had no CP437 form.
  FileEncoding configEncoding;
  std::vector<UnmappedNote> configUnmapped;  // the first ones
  long long configUnmappedCount = 0;
  RunWarnings newsWarnings{*this};
  // Last: it refers to the records above.
  Bulletin bulletin;
  OutputNames outputs;
  // Held from start-up to the end: one run at a time per home directory.
  std::unique_ptr<DirectoryLock> lock;
  bool showedBanner = false;
  // --strict: warnings turn an end with status 0 into one with status 6.
  bool strict = false;
  long long entriesRemoved = 0;
  long long entriesArchived = 0;
  CopyReport copies;
};

}  // namespace gazetron
