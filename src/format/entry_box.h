// The three-row box that frames an entry's date and headline, in the
// built-in styles "1" to "6", the user-defined "U" and "T", uncentred or
// centred ("C"), with an optional running number. Pure: rows are strings.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace gazetron {

struct FixedTables;
struct Settings;

struct BoxPieces {
  std::string topLeft;
  std::string topRight;
  std::string bottomLeft;
  std::string bottomRight;
  std::string leftSide;
  std::string rightSide;
  std::string leftJoin;
  std::string edgeFill;
};

enum class BoxFamily { Closed, Rule, None };

// Everything the boxes of one run share, built once from the settings.
struct BoxStyle {
  std::string type;  // the box type letter
  bool centred = false;
  BoxFamily family = BoxFamily::None;
  BoxPieces pieces;
  std::string boxColour;   // the colourTable sequences of BOXCOLOUR, DATECOLOUR
  std::string dateColour;  // and HEADERCOLOUR
  std::string headerColour;
  bool numbered = false;  // ENTRYNUMBER: each box shows its running number

  // The fixed stretches of an uncentred box's rows, joined once for the run.
  struct Stretches {
    std::string topLead;        // up to the edge
    std::string middleLead;     // up to the date
    std::string afterDate;      // up to the headline
    std::string afterHeadline;  // the right side
    std::string bottomLead;     // up to the edge
  };
  Stretches ansi;
  Stretches plain;
};

BoxStyle boxStyle(const FixedTables& tables, const Settings& settings);

struct BoxRows {
  std::array<std::string, 3> ansi;
  std::array<std::string, 3> plain;
};

// The rows of one box. `width` is the date's length + the plain headline's
// length + 4; `entryNumber` is shown when the style is numbered.
BoxRows entryBoxRows(const FixedTables& tables, const BoxStyle& style, const std::string& date,
                     const std::string& headlineAnsi, const std::string& headlinePlain,
                     long long width, long long entryNumber);
// The same into `rows`, whose strings keep their room from box to box.
void entryBoxRows(const FixedTables& tables, const BoxStyle& style, std::string_view date,
                  std::string_view headlineAnsi, std::string_view headlinePlain, long long width,
                  long long entryNumber, BoxRows& rows);

// A running number as a box shows it: at least three digits.
std::string entryNumberText(long long counter);

}  // namespace gazetron
