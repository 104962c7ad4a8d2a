// Colour settings that leave text unreadable in the ANSI bulletin: where a
// setting's sequence takes effect, the text would show in the colour of its
// own background (black on black, as every colour reads when the
// configuration names none). The sequences are followed the way a caller's
// terminal shows them, starting from its light grey on black, through the
// fixed order the bulletin writes them in: the box, the date, the headline,
// the box again, the text, and for the closing prompt its two colours. Pure.
#pragma once

#include <string_view>
#include <vector>

namespace gazetron {

struct FixedTables;
struct Settings;

struct UnreadableColour {
  std::string_view keyword;  // "TEXTCOLOUR"
  float value;               // the setting, as read
  int shown;                 // the PC colour of both text and background, 0-15
  int readable;              // a value that shows on its background there
};

// Each colour setting that is unreadable where the bulletin uses it, in the
// keyword table's order; the closing prompt's only when it is written.
std::vector<UnreadableColour> unreadableColours(const FixedTables& tables,
                                                const Settings& settings);

// The PC colour's name: "black", "light grey", "yellow".
std::string_view pcColourName(int colour);

}  // namespace gazetron
