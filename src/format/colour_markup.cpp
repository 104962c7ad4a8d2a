#include "format/colour_markup.h"

#include <cmath>

#include "settings/numbers.h"
#include "settings/tables.h"

namespace gazetron {

namespace {

constexpr size_t kMarkerLength = 7;

// Removing every "{0}", again and again until none is left, in one pass: a
// removal can join the bytes around it into a new "{0}" ("{{0}0}").
std::string withoutResetMarkers(std::string_view line) {
  std::string kept;
  kept.reserve(line.size());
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
  return kept;
}

}  // namespace

std::optional<ColourCodeError> plainForm(std::string_view line, std::string& plain) {
  plain.clear();
  if (line.find('{') == std::string_view::npos) {
    plain.assign(line);
    return std::nullopt;
  }
  std::string text = withoutResetMarkers(line);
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
  std::string resetTo = t.resetCode + std::string(colourSequence(t, currentColour));
  std::string text;
  text.reserve(line.size());
  // Copied a stretch at a time: a byte-by-byte scan made this the slowest
  // step of a long news file.
  for (size_t i = 0; i < line.size();) {
    size_t reset = line.find("{0}", i);
    if (reset == std::string_view::npos) {
      text.append(line.substr(i));
      break;
    }
    text.append(line.substr(i, reset - i));
    text += resetTo;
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
    std::string sequence;
    if (background > 0) sequence = colourSequence(t, background + 16);
    if (foreground == 7) {
      sequence.insert(0, t.colourTable[7]);
    } else {
      sequence += t.colourTable[static_cast<size_t>(*foregroundIndex)];
    }
    if (blink) {
      sequence += t.blinkCode;
    } else {
      sequence.insert(0, t.resetCode);
    }
    ansi += sequence;
    at = open + marker.size();
  }
  ansi.append(text, std::min(at, text.size()), std::string::npos);
  return std::nullopt;
}

ColourForms colourForms(const FixedTables& tables, std::string_view line, double currentColour) {
  ColourForms forms;
  forms.error = plainForm(line, forms.plain);
  if (!forms.error) forms.error = ansiForm(tables, line, currentColour, forms.ansi);
  return forms;
}

}  // namespace gazetron
