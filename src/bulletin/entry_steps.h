// The steps of one entry that need the run: converting a line or ending on
// the fatal error screen, the date step with the dropping of an expired
// entry, and writing the box to both outputs.
#pragma once

#include <cstdint>
#include <optional>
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
size_t drawEntryBox(Bulletin& bulletin, const BoxStyle& style, std::string_view date,
                    std::string_view headlineAnsi, std::string_view headlinePlain, long long width);

// The same for a headline that `colour` converts (LineColour::convert) and
// whose plain form is `plainSize` long, converted a piece at a time as it
// is written, however long it is; nothing is written and nothing returned
// for a centred style.
std::optional<size_t> drawEntryBoxConverting(Bulletin& bulletin, const BoxStyle& style,
                                             std::string_view date, std::string_view headline,
                                             const LineColour& colour, size_t plainSize,
                                             long long width);

// Both forms of a line that `colour` converts, written a piece at a time,
// without its line end.
void writeConverted(Bulletin& bulletin, const LineColour& colour, std::string_view line);

}  // namespace gazetron
