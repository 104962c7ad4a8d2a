#include "format/entry_box.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/screen_size.h"
#include "settings/settings.h"
#include "settings/tables.h"

namespace gazetron {

namespace {

// The first k bytes of an 80-byte rule; a count below 0 takes nothing.
std::string_view firstOf(const std::string& rule, long long k) {
  return std::string_view(rule).substr(
      0, static_cast<size_t>(std::clamp<long long>(k, 0, static_cast<long long>(rule.size()))));
}

// The row's pieces end to end in `row`, which keeps its room.
void join(std::string& row, const BoxLayout::Row& pieces) {
  row.resize(pieces.size);
  char* at = row.data();
  for (size_t i = 0; i < pieces.count; ++i) {
    const BoxLayout::Row::Piece& piece = pieces.pieces[i];
    if (piece.size == 0) continue;
    std::memcpy(at, piece.data, piece.size);
    at += piece.size;
  }
}

bool isOneOf(const std::string& piece, const char* a, const char* b) {
  return piece == a || piece == b;
}

// The pieces end to end in `row`, which keeps its room: every entry of the
// news file builds six rows, and chains of + made this the slowest step of
// a run.
void assignJoined(std::string& row, std::initializer_list<std::string_view> pieces) {
  size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  row.resize(size);
  char* at = row.data();
  for (std::string_view piece : pieces) {
    if (piece.empty()) continue;
    std::memcpy(at, piece.data(), piece.size());
    at += piece.size();
  }
}

constexpr char kEsc = '\x1B';

// One past the last byte of the escape sequence ESC [ ... that starts at
// `at`, or `at` itself when none starts there (a lone ESC is a character
// like any other).
size_t sequenceEnd(std::string_view row, size_t at) {
  if (row[at] != kEsc || at + 1 >= row.size() || row[at + 1] != '[') return at;
  size_t end = at + 2;
  while (end < row.size() && row[end] >= 0x20 && row[end] <= 0x3F) ++end;
  if (end < row.size() && row[end] >= 0x40 && row[end] <= 0x7E) return end + 1;
  return at;
}

// Where the row's characters stand: every byte outside its sequences.
std::vector<size_t> shownPositions(std::string_view row) {
  std::vector<size_t> shown;
  shown.reserve(row.size());
  for (size_t at = 0; at < row.size();) {
    size_t end = sequenceEnd(row, at);
    if (end == at) shown.push_back(at++);
    at = std::max(at, end);
  }
  return shown;
}

// How many bytes at the row's end are characters, up to `enough`: the
// bytes after its last sequence.
size_t plainEnd(std::string_view row, size_t enough) {
  size_t esc = row.rfind(kEsc);
  if (esc == std::string_view::npos) return std::min(enough, row.size());
  size_t after = std::max(sequenceEnd(row, esc), esc);
  return std::min(enough, row.size() - after);
}

// Removes the row's last `count` characters; its sequences among them stay
// whole and in place, so the colours the row sets are the same.
void cutShownEnd(std::string& row, size_t count) {
  if (plainEnd(row, count) >= count) {
    row.resize(row.size() - count);
    return;
  }
  std::vector<size_t> shown = shownPositions(row);
  size_t from = count >= shown.size() ? 0 : shown[shown.size() - count];
  size_t to = from;
  for (size_t at = from; at < row.size();) {
    size_t end = sequenceEnd(row, at);
    if (end == at) {
      ++at;
      continue;
    }
    while (at < end) row[to++] = row[at++];
  }
  row.resize(to);
}

// Writes `tag` over the row's characters from the `fromEnd`th last one on,
// stepping over sequences; it never makes the row longer.
void overwriteShown(std::string& row, size_t fromEnd, std::string_view tag) {
  if (plainEnd(row, fromEnd) >= fromEnd) {
    size_t from = row.size() - fromEnd;
    for (size_t i = 0; i < tag.size() && from + i < row.size(); ++i) row[from + i] = tag[i];
    return;
  }
  std::vector<size_t> shown = shownPositions(row);
  size_t first = fromEnd >= shown.size() ? 0 : shown.size() - fromEnd;
  for (size_t i = 0; i < tag.size() && first + i < shown.size(); ++i)
    row[shown[first + i]] = tag[i];
}

// What follows an uncentred box's right side before its number: a rule or
// blanks up to the number, or a rule to the screen's end.
std::string_view headlineEnding(const FixedTables& t, const BoxStyle& style, long long width) {
  if (style.family == BoxFamily::Rule) {
    return firstOf(t.singleRule, style.numbered ? 60 - width : 73 - width);
  }
  return style.numbered ? firstOf(t.blankRule, 60 - width) : std::string_view();
}

// "(001)" at `at`; its length.
size_t writeTag(long long counter, char* at) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, counter);
  const auto length = static_cast<size_t>(result.ptr - digits);
  const size_t zeros = length < 3 ? 3 - length : 0;
  at[0] = '(';
  std::memset(at + 1, '0', zeros);
  std::memcpy(at + 1 + zeros, digits, length);
  at[1 + zeros + length] = ')';
  return length + zeros + 2;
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

  const std::string& box = style.boxColour;
  style.ansi = {box + "  " + p.topLeft, "  " + p.leftSide + " " + style.dateColour,
                style.headerColour + "  ", " " + box + p.rightSide, "  " + box + p.bottomLeft};
  style.plain = {"  " + p.topLeft, "  " + p.leftSide + " ", "  ", " " + p.rightSide,
                 "  " + p.bottomLeft};
  if (style.centred) return style;

  // An edge fill of a user-defined box may be as long as its setting: its
  // rows are joined box by box instead.
  constexpr size_t kJoinedEdges = 256;
  if (p.edgeFill.size() < kJoinedEdges) {
    for (BoxStyle::Joined* joined : {&style.ansiJoined, &style.plainJoined}) {
      joined->top.resize(p.edgeFill.size() + 1);
      joined->bottom.resize(p.edgeFill.size() + 1);
    }
  }
  for (BoxStyle::Joined* joined : {&style.ansiJoined, &style.plainJoined}) {
    joined->afterHeadline.resize(BoxStyle::kWidths);
  }
  return style;
}

std::string_view BoxStyle::JoinedRows::join(size_t row,
                                            std::initializer_list<std::string_view> pieces) const {
  std::string& joined = rows_[row].emplace();
  assignJoined(joined, pieces);
  return joined;
}

BoxRows entryBoxRows(const FixedTables& tables, const BoxStyle& style, const std::string& date,
                     const std::string& headlineAnsi, const std::string& headlinePlain,
                     long long width, long long entryNumber) {
  BoxRows rows;
  entryBoxRows(tables, style, date, headlineAnsi, headlinePlain, width, entryNumber, rows);
  return rows;
}

bool uncentredBoxLayout(const FixedTables& t, const BoxStyle& style, std::string_view date,
                        std::string_view headlineAnsi, std::string_view headlinePlain,
                        long long width, long long entryNumber, BoxLayout& layout) {
  if (style.centred) return false;
  for (size_t r = 0; r < 3; ++r) {
    layout.ansi[r].count = layout.plain[r].count = 0;
    layout.ansi[r].size = layout.plain[r].size = 0;
  }
  const BoxPieces& p = style.pieces;
  const std::string_view tag(layout.tag, style.numbered ? writeTag(entryNumber, layout.tag) : 0);

  const long long edges = static_cast<long long>(style.ansiJoined.top.size());
  if (edges > 0) {
    const auto edge = static_cast<size_t>(std::clamp<long long>(width, 0, edges - 1));
    const std::string_view fill = std::string_view(p.edgeFill).substr(0, edge);
    layout.ansi[0].add(style.ansiJoined.top.row(edge, {style.ansi.topLead, fill, p.topRight}));
    layout.plain[0].add(style.plainJoined.top.row(edge, {style.plain.topLead, fill, p.topRight}));
    layout.ansi[2].add(
        style.ansiJoined.bottom.row(edge, {style.ansi.bottomLead, fill, p.bottomRight}));
    layout.plain[2].add(
        style.plainJoined.bottom.row(edge, {style.plain.bottomLead, fill, p.bottomRight}));
  } else {
    const std::string_view edge = firstOf(p.edgeFill, width);
    for (auto [row, lead] : {std::pair{&layout.ansi[0], &style.ansi.topLead},
                             std::pair{&layout.plain[0], &style.plain.topLead}}) {
      row->add(*lead);
      row->add(edge);
      row->add(p.topRight);
    }
    for (auto [row, lead] : {std::pair{&layout.ansi[2], &style.ansi.bottomLead},
                             std::pair{&layout.plain[2], &style.plain.bottomLead}}) {
      row->add(*lead);
      row->add(edge);
      row->add(p.bottomRight);
    }
  }

  const BoxStyle::Stretches& a = style.ansi;
  const BoxStyle::Stretches& plain = style.plain;
  BoxLayout::Row& ansiMiddle = layout.ansi[1];
  BoxLayout::Row& plainMiddle = layout.plain[1];
  ansiMiddle.add(a.middleLead);
  ansiMiddle.add(date);
  ansiMiddle.add(a.afterDate);
  layout.headlinePiece = ansiMiddle.count;
  ansiMiddle.add(headlineAnsi);
  plainMiddle.add(plain.middleLead);
  plainMiddle.add(date);
  plainMiddle.add(plain.afterDate);
  plainMiddle.add(headlinePlain);
  if (width >= 0 && width < BoxStyle::kWidths) {
    const auto row = static_cast<size_t>(width);
    const std::string_view ending = headlineEnding(t, style, width);
    ansiMiddle.add(style.ansiJoined.afterHeadline.row(row, {a.afterHeadline, ending}));
    plainMiddle.add(style.plainJoined.afterHeadline.row(row, {plain.afterHeadline, ending}));
  } else {
    const std::string_view ending = headlineEnding(t, style, width);
    ansiMiddle.add(a.afterHeadline);
    ansiMiddle.add(ending);
    plainMiddle.add(plain.afterHeadline);
    plainMiddle.add(ending);
  }
  if (style.numbered) {
    ansiMiddle.add(tag);
    plainMiddle.add(tag);
    if (style.family == BoxFamily::Rule) {
      ansiMiddle.add(firstOf(t.singleRule, 8));
      plainMiddle.add(firstOf(t.singleRule, 8));
    }
  }
  return true;
}

void entryBoxRows(const FixedTables& t, const BoxStyle& style, std::string_view date,
                  std::string_view headlineAnsi, std::string_view headlinePlain, long long width,
                  long long entryNumber, BoxRows& rows) {
  const BoxPieces& p = style.pieces;
  const std::string& box = style.boxColour;
  const std::string& dateColour = style.dateColour;
  const std::string& headerColour = style.headerColour;
  const std::string_view edge = firstOf(p.edgeFill, width);
  // "(001)"
  std::string tagText;
  if (style.numbered) {
    tagText = entryNumberText(entryNumber);
    tagText.insert(tagText.begin(), '(');
    tagText.push_back(')');
  }
  const std::string_view tag = tagText;

  if (!style.centred) {
    BoxLayout layout;
    uncentredBoxLayout(t, style, date, headlineAnsi, headlinePlain, width, entryNumber, layout);
    for (size_t r = 0; r < 3; ++r) {
      join(rows.ansi[r], layout.ansi[r]);
      join(rows.plain[r], layout.plain[r]);
    }
    return;
  }

  long long length = static_cast<long long>(date.size() + headlinePlain.size());
  long long indent = std::max<long long>(0, (kScreenColumns - (length + 5)) / 2);
  const std::string_view spaces = firstOf(t.blankRule, indent);
  const std::string_view rule = firstOf(t.singleRule, indent);
  bool leftSideFirst = style.family == BoxFamily::Closed || style.type == "T";
  const std::string& leftPiece = leftSideFirst ? p.leftSide : p.leftJoin;
  std::string_view lead = isOneOf(leftPiece, "\xB4", "\xB6") ? rule : spaces;
  std::string_view tail = isOneOf(p.rightSide, "\xC3", "\xC7") ? rule : spaces;
  std::string& a = rows.ansi[1];
  std::string& plain = rows.plain[1];
  assignJoined(a, {lead, leftPiece, " ", dateColour, date, headerColour, "  ", headlineAnsi, " ",
                   box, p.rightSide, tail});
  assignJoined(plain, {lead, leftPiece, " ", date, "  ", headlinePlain, " ", p.rightSide, tail});
  if (plain.size() < 79) {
    size_t fill = 79 - plain.size();
    a.append(fill, ' ');
    plain.append(fill, ' ');
  } else if (plain.size() > 79) {
    // Both rows lose the same characters at their end, so neither fills
    // column 80: on a PC terminal a full row wraps by itself, and its CR LF
    // would then leave an empty row inside the box.
    cutShownEnd(a, plain.size() - 79);
    plain.resize(79);
  }
  if (style.numbered) {
    for (size_t i = 0; i < tag.size() && 64 + i < plain.size(); ++i) plain[64 + i] = tag[i];
    // In the ANSI row the tag starts at the eleventh character from the end.
    overwriteShown(a, 11, tag);
  }
  assignJoined(rows.ansi[0], {box, spaces, p.topLeft, edge, p.topRight});
  assignJoined(rows.plain[0], {spaces, p.topLeft, edge, p.topRight});
  assignJoined(rows.ansi[2], {spaces, box, p.bottomLeft, edge, p.bottomRight});
  assignJoined(rows.plain[2], {spaces, p.bottomLeft, edge, p.bottomRight});
}

}  // namespace gazetron
