// The three-row box that frames an entry's date and headline, in the
// built-in styles "1" to "6", the user-defined "U" and "T", uncentred or
// centred ("C"), with an optional running number.
#pragma once

#include <array>
#include <string>

namespace gazetron {

struct FixedTables;
struct RunContext;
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

struct BoxStyle {
  std::string type;  // the box type letter
  bool centred = false;
  BoxFamily family = BoxFamily::None;
  BoxPieces pieces;
};

BoxStyle boxStyle(const FixedTables& tables, const Settings& settings);

struct BoxRows {
  std::array<std::string, 3> ansi;
  std::array<std::string, 3> plain;
};

// The rows of one box; steps `entryCounter` when a number is shown.
// `width` is the date's length + the plain headline's length + 4.
BoxRows entryBoxRows(const FixedTables& tables, const Settings& settings, long long& entryCounter,
                     const std::string& date, const std::string& headlineAnsi,
                     const std::string& headlinePlain, long long width);

// Writes the box to both channels of ctx.out.
void drawEntryBox(RunContext& ctx, const std::string& date, const std::string& headlineAnsi,
                  const std::string& headlinePlain, long long width);

// A running number as a box shows it: at least three digits.
std::string entryNumberText(long long counter);

}  // namespace gazetron
