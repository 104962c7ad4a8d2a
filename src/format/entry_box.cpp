#include "format/entry_box.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "settings/settings.h"
#include "settings/tables.h"

namespace gazetron {

namespace {

// The first k bytes of an 80-byte rule; a count below 0 takes nothing.
std::string firstOf(const std::string& rule, long long k) {
  return rule.substr(0, static_cast<size_t>(std::clamp<long long>(k, 0, rule.size())));
}

bool isOneOf(const std::string& piece, const char* a, const char* b) {
  return piece == a || piece == b;
}

// The pieces end to end in one allocation: every entry of the news file
// builds six rows, and chains of + made this the slowest step of a run.
std::string joined(std::initializer_list<std::string_view> pieces) {
  size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  std::string row;
  row.reserve(size);
  for (std::string_view piece : pieces) row.append(piece);
  return row;
}

}  // namespace

std::string entryNumberText(long long counter) {
  std::string digits = std::to_string(counter);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return digits;
}

BoxStyle boxStyle(const FixedTables& t, const Settings& s) {
  BoxStyle style;
  style.type = boxTypeLetter(s.boxType, &style.centred);
  BoxPieces& p = style.pieces;
  const std::string& type = style.type;
  if (type == "1" || type == "2") {
    p = {"\xD6", "\xB7", "\xD3", "\xBD", "\xBA", "\xBA", "", t.singleRule};
  } else if (type == "3" || type == "4") {
    p = {"\xD5", "\xB8", "\xD4", "\xBE", "\xB3", "\xB3", "", t.doubleRule};
  } else if (type == "5" || type == "6") {
    p = {"\xC9", "\xBB", "\xC8", "\xBC", "\xBA", "\xBA", "", t.doubleRule};
  } else if (type == "U" || type == "T") {
    const CustomBox& c = s.customBox;
    p = {c.topLeft,  c.topRight,  c.bottomLeft, c.bottomRight,
         c.leftSide, c.rightSide, "",           c.topFill};
  }
  if (type == "2" || type == "6") {
    p.rightSide = "\xC7";
    p.leftJoin = "\xB6";
  } else if (type == "4") {
    p.rightSide = "\xC3";
    p.leftJoin = "\xB4";
  }
  if (type == "1" || type == "3" || type == "5" || type == "U") {
    style.family = BoxFamily::Closed;
  } else if (type == "2" || type == "4" || type == "6" || type == "T") {
    style.family = BoxFamily::Rule;
  }
  style.boxColour = colourSequence(t, s.boxColour);
  style.dateColour = colourSequence(t, s.dateColour);
  style.headerColour = colourSequence(t, s.headerColour);
  style.numbered = s.entryNumber.on;
  return style;
}

BoxRows entryBoxRows(const FixedTables& t, const BoxStyle& style, const std::string& date,
                     const std::string& headlineAnsi, const std::string& headlinePlain,
                     long long width, long long entryNumber) {
  const BoxPieces& p = style.pieces;
  const std::string& box = style.boxColour;
  const std::string& dateColour = style.dateColour;
  const std::string& headerColour = style.headerColour;
  const std::string edge = firstOf(p.edgeFill, width);
  auto numberTag = [&] { return "(" + entryNumberText(entryNumber) + ")"; };

  BoxRows rows;
  if (!style.centred) {
    std::string ending = p.rightSide;
    if (style.family == BoxFamily::Rule) {
      if (style.numbered) {
        ending += firstOf(t.singleRule, 60 - width) + numberTag() + firstOf(t.singleRule, 8);
      } else {
        ending += firstOf(t.singleRule, 73 - width);
      }
    } else if (style.numbered) {
      ending += firstOf(t.blankRule, 60 - width) + numberTag();
    }
    rows.ansi[0] = joined({box, "  ", p.topLeft, edge, p.topRight});
    rows.plain[0] = joined({"  ", p.topLeft, edge, p.topRight});
    rows.ansi[1] = joined({"  ", p.leftSide, " ", dateColour, date, headerColour, "  ",
                           headlineAnsi, " ", box, ending});
    rows.plain[1] = joined({"  ", p.leftSide, " ", date, "  ", headlinePlain, " ", ending});
    rows.ansi[2] = joined({"  ", box, p.bottomLeft, edge, p.bottomRight});
    rows.plain[2] = joined({"  ", p.bottomLeft, edge, p.bottomRight});
    return rows;
  }

  long long length = static_cast<long long>(date.size() + headlinePlain.size());
  long long indent = std::max<long long>(0, (80 - (length + 5)) / 2);
  const std::string spaces = firstOf(t.blankRule, indent);
  const std::string rule = firstOf(t.singleRule, indent);
  bool leftSideFirst = style.family == BoxFamily::Closed || style.type == "T";
  const std::string& leftPiece = leftSideFirst ? p.leftSide : p.leftJoin;
  std::string lead = (isOneOf(leftPiece, "\xB4", "\xB6") ? rule : spaces) + leftPiece;
  std::string tail = isOneOf(p.rightSide, "\xC3", "\xC7") ? rule : spaces;
  std::string a = joined(
      {lead, " ", dateColour, date, headerColour, "  ", headlineAnsi, " ", box, p.rightSide, tail});
  std::string plain = joined({lead, " ", date, "  ", headlinePlain, " ", p.rightSide, tail});
  if (plain.size() < 79) {
    std::string fill(79 - plain.size(), ' ');
    a += fill;
    plain += fill;
  } else if (plain.size() > 79) {
    a.pop_back();
    plain.resize(79);
  }
  if (style.numbered) {
    std::string tag = numberTag();
    auto overwrite = [&tag](std::string& row, size_t from) {
      for (size_t i = 0; i < tag.size() && from + i < row.size(); ++i) row[from + i] = tag[i];
    };
    overwrite(plain, 64);
    overwrite(a, a.size() >= 11 ? a.size() - 11 : 0);
  }
  rows.ansi[0] = joined({box, spaces, p.topLeft, edge, p.topRight});
  rows.plain[0] = joined({spaces, p.topLeft, edge, p.topRight});
  rows.ansi[1] = std::move(a);
  rows.plain[1] = std::move(plain);
  rows.ansi[2] = joined({spaces, box, p.bottomLeft, edge, p.bottomRight});
  rows.plain[2] = joined({spaces, p.bottomLeft, edge, p.bottomRight});
  return rows;
}

}  // namespace gazetron
