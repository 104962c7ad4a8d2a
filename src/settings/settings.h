// Everything the operator chooses, read from GAZETRON.CFG: the keyword
// table, how one configuration line is taken, and the fields derived once
// the last line is read. Pure: no file, no screen.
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

// How a flag's text reads: a feature that is off unless switched on is on
// only with "Y"; one that is on unless switched off is off only with "N".
enum class FlagSense { OnlyWithY, UnlessN };

// A flag as read (the last character of its line, for messages) and what it
// means, decoded when the line is taken.
struct Flag {
  std::string text;
  bool on = false;
};

Flag decodeFlag(std::string text, FlagSense sense);

// The text a flag's line gives it: "N" for a value that is the word NO,
// OFF, FALSE or 0, "Y" for YES, ON, TRUE or 1 (the value is what follows
// the keyword and a blank, blanks trimmed); otherwise the line's last
// character. `line` is prepared (upper case) and begins with `keyword`.
std::string flagText(const std::string& line, std::string_view keyword);

// "N" or "Y" for a value (upper case) that is one of those words; empty
// for any other value.
std::string_view flagWord(std::string_view value);

// The value of a flag's line as the operator wrote it: what follows the
// keyword, blanks (spaces and tabs) at both ends left out.
std::string_view flagValue(std::string_view line, std::string_view keyword);

// One field per configuration keyword, named after it. Numbers are single
// precision, stored as read. A default Settings is a configuration that
// names no keyword.
struct Settings {
  Flag clrScreen;                            // only with Y
  Flag enterPrompt{.text = {}, .on = true};  // unless N
  Flag newestOnTop{.text = {}, .on = true};  // unless N: newest entry first
  std::string boxType;                       // two characters
  Flag fileCopy{.text = {}, .on = true};     // unless N
  Flag delFile{.text = {}, .on = true};      // unless N
  Flag entryNumber;                          // only with Y
  Flag delLine;                              // only with Y
  Flag altNews;                              // only with Y
  Flag preview;                              // only with Y
  Flag revEntryNumber;                       // only with Y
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
  std::string inFileName;  // as read
  std::string path;
  std::string regText;  // as read
  std::string boxTop;
  std::string boxMid;
  std::string boxBtm;
  std::string editor;
  Flag htmlBulletin;     // only with Y: BASE.HTM, the bulletin as a web page
  Flag utf8Bulletin;     // only with Y: BASE.UTF, the ANSI bulletin in UTF-8
  std::string archive;   // as read: where expired entries go, in the home directory
  float expireDays = 0;  // expiry in calendar days; see expireDayCount
  Flag feedBulletin;     // only with Y: BASE.XML, the entries as an Atom feed
  std::string feedUrl;   // as written, its case kept: the page the feed links to
  Flag sauceRecord;      // only with Y: the .ANS and .ASC end with a SAUCE record
  std::string sauceAuthor;
  std::string sauceGroup;

  // Derived once the file is read (completeSettings).
  std::string newsFileName;  // the home directory + INFILENAME
  // The home directory + ARCHIVE; empty when no archive is kept.
  std::string archiveFileName;
  CustomBox customBox;

  bool entryNumberOn() const { return entryNumber.on; }
  bool reverseNumberOn() const { return revEntryNumber.on; }
};

enum class ValueKind { Flag, BoxType, Number, Text };

struct Keyword {
  std::string_view name;
  ValueKind kind;
  std::variant<Flag Settings::*, std::string Settings::*, float Settings::*> field;
  FlagSense sense = FlagSense::OnlyWithY;  // flags only
  // Texts only: the value keeps the case it was written in (a web
  // address, whose path a server tells by case; a name).
  bool keepsCase = false;
};

// The keywords in the order a line is tested against them.
std::span<const Keyword> keywordTable();

// A configuration line as it is examined: a-z upper-cased, spaces (only
// 0x20) removed at both ends.
std::string prepareLine(std::string_view line);

// Takes one prepared line into `settings`: comments, unknown lines and empty
// lines change nothing. `asWritten` is the same line before it was
// upper-cased (spaces at its ends removed alike), for the keywords whose
// value keeps its case; without it they take the prepared line's.
void applyLine(Settings& settings, const std::string& prepared);
void applyLine(Settings& settings, const std::string& prepared, std::string_view asWritten);

// A line with spaces (only 0x20) removed at both ends, nothing else changed:
// the prepared line before it is upper-cased.
std::string_view trimmedLine(std::string_view line);

// A text with blanks (spaces and tabs) removed at both ends: a value as
// the program uses it.
std::string_view trimmedBlanks(std::string_view text);

// After the last line: the news file's name from the home directory, the
// pieces of a user-defined box, and no value for FEEDURL, SAUCEAUTHOR or
// SAUCEGROUP when its keyword stands alone on its line.
void completeSettings(Settings& settings, const std::string& homeDir);

// The days EXPIREDAYS counts: its whole part (2.5 counts 2), capped at
// kMostExpireDays; 0 when it counts none (no line, 0, below 1, not a
// number), and DELENTRY then decides.
long long expireDayCount(const Settings& settings);
// More days than lie between any date an entry can have (1900 to 2099) and
// today.
inline constexpr long long kMostExpireDays = 100000;

// Entries expire: EXPIREDAYS counts days, or DELENTRY is not 0.
bool expiryOn(const Settings& settings);
// Expired entries leave the news file: expiry on, DELFILE not "N", and
// no ARCHIVE line that names no file.
bool rewritesNews(const Settings& settings);
// Expired entries that leave the news file go to the archive.
bool archivesEntries(const Settings& settings);

// An ARCHIVE line that names no file: the keyword alone, or nothing after it.
bool archiveNamesNoFile(const Settings& settings);

// REGTEXT asks for an extra head line unless it is empty or the keyword
// alone on its line.
bool wantsRegTextLine(const Settings& settings);

// The box type letter: BOXTYPE without spaces at its ends, cut to its first
// character when it ends with "C". `centred` tells whether it did.
std::string boxTypeLetter(const std::string& boxType, bool* centred = nullptr);

// Fills `customBox` from BOXTOP, BOXMID and BOXBTM for box types "U"/"T".
void completeCustomBox(Settings& settings);

}  // namespace gazetron
