#include "format/colour_markup.h"

#include <cmath>

#include "settings/numbers.h"
#include "settings/tables.h"

namespace gazetron {

namespace {

constexpr size_t kMarkerLength = 7;

// What a conversion works in between its input and its form, kept from
// line to line so that a long news file does not allocate for every line.
thread_local std::string workText;

// Removing every "{0}", again and again until none is left, in one pass: a
// removal can join the bytes around it into a new "{0}" ("{{0}0}").
void removeResetMarkers(std::string_view line, std::string& kept) {
  kept.clear();
  // Only a "}" can complete a marker, so the bytes up to the next one are
  // copied as a stretch.
  size_t at = 0;
  while (at < line.size()) {
    size_t close = line.find('}', at);
    if (close == std::string_view::npos) {
      kept.append(line.substr(at));
      break;
    }
    kept.append(line.substr(at, close + 1 - at));
    at = close + 1;
    size_t n = kept.size();
    if (n >= 3 && kept[n - 2] == '0' && kept[n - 3] == '{') kept.resize(n - 3);
  }
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The forms of most lines in one pass: every "{" opens a "{0}" or a
// well-formed "{bbffx}" of five digits in range, and no "}" stands alone.
// Then no removal joins a new code, no code is malformed, and each code
// simply becomes its sequence, or nothing in the plain form. False for any
// other line, which takes the general conversions.
bool simpleForms(const FixedTables& t, std::string_view line, double currentColour,
                 std::string& ansi, std::string& plain) {
  ansi.clear();
  plain.clear();
  const std::string_view current = colourSequence(t, currentColour);
  size_t at = 0;
  while (at < line.size()) {
    size_t next = line.find('{', at);
    if (next == std::string_view::npos) next = line.size();
    std::string_view text = line.substr(at, next - at);
    if (text.find('}') != std::string_view::npos) return false;
    ansi.append(text);
    plain.append(text);
    if (next == line.size()) break;
    std::string_view code = line.substr(next, kMarkerLength);
    if (code.substr(0, 3) == "{0}") {
      ansi += t.resetCode;
      ansi += current;
      at = next + 3;
      continue;
    }
    if (code.size() != kMarkerLength || code[0] != '{' || code[6] != '}') return false;
    for (size_t i = 1; i <= 5; ++i) {
      if (!isDigit(code[i])) return false;
    }
    int background = (code[1] - '0') * 10 + (code[2] - '0');
    int foreground = (code[3] - '0') * 10 + (code[4] - '0');
    bool blink = code[5] == '1';
    if (background >= 8 || foreground > 23) return false;
    ansi += t.markerSequences[static_cast<size_t>((background * 24 + foreground) * 2 + blink)];
    at = next + kMarkerLength;
  }
  return true;
}

}  // namespace

std::optional<ColourCodeError> plainForm(std::string_view line, std::string& plain) {
  plain.clear();
  if (line.find('{') == std::string_view::npos) {
    plain.assign(line);
    return std::nullopt;
  }
  std::string& text = workText;
  removeResetMarkers(line, text);
  // Each marker is checked against the first "}" of the line as it stands:
  // the kept text before it and the marker itself.
  plain.reserve(text.size());
  bool closingBraceKept = false;
  size_t at = 0;
  while (at < text.size()) {
    size_t open = text.find('{', at);
    if (open == std::string::npos) break;
    for (size_t i = at; i < open; ++i) {
      if (text[i] == '}') closingBraceKept = true;
    }
    size_t close = text.find('}', open);
    if (closingBraceKept || close != open + kMarkerLength - 1) {
      plain.append(text, at, std::string::npos);
      return ColourCodeError{plain};
    }
    plain.append(text, at, open - at);
    at = open + kMarkerLength;
  }
  plain.append(text, at, std::string::npos);
  return std::nullopt;
}

std::optional<ColourCodeError> ansiForm(const FixedTables& t, std::string_view line,
                                        double currentColour, std::string& ansi) {
  ansi.clear();
  if (line.find('{') == std::string_view::npos) {
    ansi.assign(line);
    return std::nullopt;
  }
  const std::string_view current = colourSequence(t, currentColour);
  std::string& text = workText;
  text.clear();
  // Copied a stretch at a time: a byte-by-byte scan made this the slowest
  // step of a long news file.
  for (size_t i = 0; i < line.size();) {
    size_t reset = line.find("{0}", i);
    if (reset == std::string_view::npos) {
      text.append(line.substr(i));
      break;
    }
    text.append(line.substr(i, reset - i));
    text += t.resetCode;
    text += current;
    i = reset + 3;
  }

  ansi.reserve(text.size() * 2);
  size_t at = 0;
  while (at < text.size()) {
    size_t open = text.find('{', at);
    if (open == std::string::npos) break;
    ansi.append(text, at, open - at);
    std::string_view marker = std::string_view(text).substr(open, kMarkerLength);
    std::string_view setting = marker.substr(1, 5);
    double background = readNumberIgnoringBlanks(setting.substr(0, 2));
    double foreground =
        readNumberIgnoringBlanks(setting.substr(std::min<size_t>(2, setting.size()), 2));
    bool blink = setting.size() >= 5 && setting[4] == '1';
    auto foregroundIndex = roundHalfEven(foreground);
    if (background >= 8 || !foregroundIndex || *foregroundIndex < 0 || *foregroundIndex > 23) {
      ansi.append(marker);
      return ColourCodeError{ansi};
    }
    // The reset (unless blinking), then white, the background and any
    // other foreground, then the blink.
    if (!blink) ansi += t.resetCode;
    if (foreground == 7) ansi += t.colourTable[7];
    if (background > 0) ansi += colourSequence(t, background + 16);
    if (foreground != 7) ansi += t.colourTable[static_cast<size_t>(*foregroundIndex)];
    if (blink) ansi += t.blinkCode;
    at = open + marker.size();
  }
  ansi.append(text, std::min(at, text.size()), std::string::npos);
  return std::nullopt;
}

void colourForms(const FixedTables& tables, std::string_view line, double currentColour,
                 ColourForms& forms) {
  forms.error.reset();
  if (line.find('{') == std::string_view::npos) {
    forms.ansi.assign(line);
    forms.plain.assign(line);
    return;
  }
  if (simpleForms(tables, line, currentColour, forms.ansi, forms.plain)) return;
  forms.error = plainForm(line, forms.plain);
  if (!forms.error) forms.error = ansiForm(tables, line, currentColour, forms.ansi);
}

ColourForms colourForms(const FixedTables& tables, std::string_view line, double currentColour) {
  ColourForms forms;
  colourForms(tables, line, currentColour, forms);
  return forms;
}

}  // namespace gazetron
