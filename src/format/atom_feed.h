// The bulletin's entries as an Atom 1.0 feed, made an entry and a body line
// at a time, so that a feed of any length is never held whole. Text comes
// as code page 437 and goes out as UTF-8, each byte as its console glyph
// (as in the UTF-8 bulletin), escaped for XML; the control bytes XML does
// not allow (all but the tab) go out as their glyphs too.
//
// Ids are tag URIs that stay the same from run to run: the feed's is
// tag:HOST,2000:BOARD, an entry's the feed's followed by "/", its date
// (YYYY-MM-DD) and its headline, and a "/2", "/3" ... for an entry that
// has the date and headline of one before it. HOST and BOARD are the
// host and the path of the page's address when there is one with a host,
// and otherwise "localhost" and the bulletin's name. Pure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/calendar_date.h"

namespace gazetron {

// A moment as the feed writes it: "1996-12-20T00:00:00+01:00", always 25
// characters.
inline constexpr size_t kFeedTimeLength = 25;
// Midnight of `date` at the UTC offset `offsetMinutes` (east positive).
std::string feedTime(CalendarDate date, int offsetMinutes);

// The day a date number (19961220) names, when it is a day of the
// calendar with a year of four digits.
std::optional<CalendarDate> calendarDay(std::int64_t number);

struct FeedHead {
  std::string_view title;   // CP437
  std::string_view author;  // CP437
  // The page's address, as the operator wrote it; may be empty.
  std::string_view url;
  // The bulletin's name (FILENAME without its directories), for the ids
  // of a feed whose address names no host.
  std::string_view board;
};

class AtomFeed {
 public:
  explicit AtomFeed(const FeedHead& head);

  // Appends the feed's head. Its time is a placeholder of kFeedTimeLength
  // characters, `updatedAt()` bytes into the feed, for `updated()` to
  // take once every entry is in.
  void start(std::string& out);
  std::uint64_t updatedAt() const { return updatedAt_; }

  // An entry of `date` at midnight with its UTC offset, and its headline;
  // the entry before it is closed first.
  void beginEntry(CalendarDate date, int offsetMinutes, std::string_view headline,
                  std::string& out);
  // A line of the open entry's body.
  void bodyLine(std::string_view line, std::string& out);
  // Closes the open entry and the feed.
  void finish(std::string& out);

  // The feed's time: the newest entry's, or `fallback` when it has none.
  std::string updated(const std::string& fallback) const;
  long long entries() const { return entries_; }

 private:
  void closeEntry(std::string& out);

  std::string title_;
  std::string author_;
  std::string url_;
  std::string id_;
  std::uint64_t written_ = 0;  // bytes appended so far, over every call
  std::uint64_t updatedAt_ = 0;
  long long entries_ = 0;
  bool inEntry_ = false;
  bool bodyStarted_ = false;
  long long blankLines_ = 0;  // of the body, held back until a line follows them
  std::int64_t newest_ = 0;
  std::string newestTime_;
  // How many entries so far had each id (hashed) before its number.
  std::unordered_map<std::uint64_t, long long> idCounts_;
  std::string scratch_;
};

// The XML form of CP437 text, as the feed writes it: each byte its UTF-8
// glyph, "&", "<", ">" and '"' escaped.
void appendXmlText(std::string& out, std::string_view cp437);

}  // namespace gazetron
