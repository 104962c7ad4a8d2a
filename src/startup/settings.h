// Everything the operator chooses, read once from GAZETRON.CFG.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace gazetron {

// The pieces of a user-defined box (box types "U" and "T").
struct CustomBox {
  std::string topLeft;
  std::string topFill;  // 80 copies of the edge character
  std::string topRight;
  std::string bottomLeft;
  std::string bottomRight;
  std::string leftSide;
  std::string rightSide;
};

// One field per configuration keyword, named after it. Flags hold one
// character and are compared with "Y" or "N" where they are used; numbers
// are single precision, stored as read.
struct Settings {
  std::string clrScreen;
  std::string enterPrompt;
  std::string newestOnTop;
  std::string boxType;  // two characters
  std::string fileCopy;
  std::string delFile;
  std::string entryNumber;
  std::string delLine;
  std::string altNews;
  std::string preview;
  std::string revEntryNumber;
  float textColour = 0;
  float dateColour = 0;
  float boxColour = 0;
  float headerColour = 0;
  float pressColour = 0;
  float enterColour = 0;
  float delEntry = 0;
  float dateFormat = 0;
  float yourFormat = 0;
  std::string divider;
  std::string fileName;
  std::string inFileName;
  std::string path;
  std::string regText;  // the ANSI form once read
  std::string boxTop;
  std::string boxMid;
  std::string boxBtm;
  std::string editor;

  // Derived once the file is read.
  bool entryNumberOn = false;
  bool reverseNumberOn = false;
  std::string regTextPlain;
  CustomBox customBox;
};

enum class ValueKind { Flag, BoxType, Number, Text };

struct Keyword {
  std::string_view name;
  ValueKind kind;
  std::variant<std::string Settings::*, float Settings::*> field;
};

// The keywords in the order a line is tested against them.
std::span<const Keyword> keywordTable();

// A configuration line as it is examined: a-z upper-cased, spaces (only
// 0x20) removed at both ends.
std::string prepareLine(std::string_view line);

// Takes one prepared line into `settings`: comments, unknown lines and empty
// lines change nothing.
void applyLine(Settings& settings, const std::string& prepared);

// The box type letter: BOXTYPE without spaces at its ends, cut to its first
// character when it ends with "C". `centred` tells whether it did.
std::string boxTypeLetter(const std::string& boxType, bool* centred = nullptr);

// Fills `customBox` from BOXTOP, BOXMID and BOXBTM for box types "U"/"T".
void completeCustomBox(Settings& settings);

struct RunContext;

// Reads the configuration file into ctx.settings and completes it; ends the
// run on "CFG file missing" or a bad colour code in REGTEXT.
void loadSettings(RunContext& ctx);

}  // namespace gazetron
