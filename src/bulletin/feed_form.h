// The bulletin's entries as an Atom feed (format/atom_feed.h), written to
// its own file as the walk goes: an entry as its box is drawn, each body
// line as it is written. Only a block of the feed is held at a time; the
// feed's own time, the newest entry's, is written over its place in the
// head once the last entry is in. The file is a replacement, put in place
// with the bulletins (bulletin/dual_writer.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "format/atom_feed.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace gazetron {

class FeedForm {
 public:
  // `clock` gives each entry's offset from UTC and, for a feed without an
  // entry, today; it must outlive the form.
  FeedForm(std::unique_ptr<ReplacementFile> file, const FeedHead& head, Clock& clock);
  ~FeedForm();
  FeedForm(const FeedForm&) = delete;
  FeedForm& operator=(const FeedForm&) = delete;

  // An entry of the date `dateNumber` (19961220) and its headline (plain
  // form). False when the date is no day of the calendar: the feed leaves
  // the entry out, its body lines too.
  bool beginEntry(std::int64_t dateNumber, std::string_view headline);
  // A body line of the entry, in its plain form.
  void bodyLine(std::string_view line);

  // Writes the feed's end and its time; the file is then ready for its set.
  void finish();
  ReplacementFile& file() { return *file_; }
  // The new file thrown away.
  void discard() noexcept;

 private:
  static constexpr size_t kBlockSize = 1 << 20;
  void handIfFull() {
    if (gathered_.size() >= kBlockSize) hand();
  }
  void hand();

  std::unique_ptr<ReplacementFile> file_;
  Clock& clock_;
  AtomFeed feed_;
  std::string gathered_;
  bool leftOut_ = false;  // the open entry has no place in the feed
  // The offset of the last day asked for: entries come mostly a day at a
  // time.
  std::int64_t offsetDay_ = -1;
  int offset_ = 0;
};

}  // namespace gazetron
