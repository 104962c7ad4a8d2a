// The steps of one entry that need the run: converting a line or ending on
// the fatal error screen, the date step with the dropping of an expired
// entry, and writing the box to both outputs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "format/colour_markup.h"
#include "format/expiry_limit.h"

namespace gazetron {

struct Bulletin;
struct BoxStyle;
enum class WalkOrder;

// Where a line comes from, for the operator: its file and line number.
struct TextSource {
  std::string_view file;
  long long line = 0;
};

// "line 12 of C:\BBS\NEWS.TXT"
std::string placeOf(const TextSource& source);

// Both forms of a line; a malformed code ends the run on the fatal error
// screen, naming where the line comes from. The forms are the bulletin's,
// kept until the next line is converted.
const MarkedLine& colourMarkup(Bulletin& bulletin, std::string_view line, double currentColour,
                               const TextSource& source);

struct EntryDateResult {
  bool expired = false;
  std::string text;
  // Oldest first, for an expired entry: the line the walk goes on from.
  long long resumeAt = 0;
  // The date as one number (19960315), 0 when it is not complete.
  std::int64_t number = 0;
};

// For the entry whose date line is `headerLine`; newest first `lastLine` is
// its last line. An expired entry's lines are dropped from the news file:
// newest first up to `lastLine` and the divider after it, oldest first up to
// and including the next divider. A bad date ends the run on the fatal
// error screen.
EntryDateResult entryDate(Bulletin& bulletin, WalkOrder order, const ExpiryRule& expiry,
                          long long headerLine, long long lastLine);

// Writes the entry's box to both channels, stepping and showing the entry
// counter when the style is numbered. Returns the width of its middle row
// as it shows (the plain form's length).
size_t drawEntryBox(Bulletin& bulletin, const BoxStyle& style, const std::string& date,
                    const std::string& headlineAnsi, const std::string& headlinePlain,
                    long long width);

}  // namespace gazetron
