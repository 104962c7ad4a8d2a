#include "format/colour_markup.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/copy_bytes.h"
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

// Where the first "{" or "}" from `at` on is, or `end`, in a line that
// starts at `start`: sixteen bytes at a time where the host has them, the
// last sixteen of the line for the rest, as most of a line is neither.
const char* nextBrace(const char* at, const char* end, const char* start) {
#if defined(__SSE2__)
  const __m128i open = _mm_set1_epi8('{');
  const __m128i close = _mm_set1_epi8('}');
  auto braces = [&](const char* from) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, open), _mm_cmpeq_epi8(bytes, close))));
  };
  for (; end - at >= 16; at += 16) {
    if (const unsigned found = braces(at)) return at + std::countr_zero(found);
  }
  if (at < end && end - start >= 16) {
    const char* from = end - 16;
    const unsigned found = braces(from) >> (at - from);
    return found != 0 ? at + std::countr_zero(found) : end;
  }
#else
  (void)start;
#endif
  while (at < end && *at != '{' && *at != '}') ++at;
  return at;
}

void put(char*& to, const char* from, size_t count) {
  copyBytes(to, from, count);
  to += count;
}

}  // namespace

LineColour::LineColour(const FixedTables& tables, double currentColour)
    : tables_(&tables),
      resetToCurrent_(tables.resetCode + std::string(colourSequence(tables, currentColour))) {
  // A seven-byte code becomes its sequence, a three-byte "{0}" the reset
  // and the current colour; every other byte stays one byte.
  const size_t marker = (tables.longestMarkerSequence + kMarkerLength - 1) / kMarkerLength;
  const size_t reset = (resetToCurrent_.size() + 2) / 3;
  expansion_ = std::max<size_t>({1, marker, reset});
}

namespace {

// The pieces of a line that LineColour converts, in order: each stretch of
// text to `text(from, count)`, each code's sequence to `sequence`. False,
// part way, for any other line.
template <typename Text, typename Sequence>
bool forEachPiece(const FixedTables& t, std::string_view line, const std::string& resetToCurrent,
                  Text&& text, Sequence&& sequence) {
  const char* at = line.data();
  const char* const end = at + line.size();
  for (;;) {
    const char* brace = nextBrace(at, end, line.data());
    text(at, static_cast<size_t>(brace - at));
    if (brace == end) return true;
    if (*brace == '}') return false;
    const auto left = static_cast<size_t>(end - brace);
    if (left >= 3 && brace[1] == '0' && brace[2] == '}') {
      sequence(resetToCurrent);
      at = brace + 3;
      continue;
    }
    if (left < kMarkerLength || brace[6] != '}') return false;
    for (size_t i = 1; i <= 5; ++i) {
      if (!isDigit(brace[i])) return false;
    }
    const int background = (brace[1] - '0') * 10 + (brace[2] - '0');
    const int foreground = (brace[3] - '0') * 10 + (brace[4] - '0');
    const bool blink = brace[5] == '1';
    if (background >= 8 || foreground > 23) return false;
    sequence(t.markerSequence(static_cast<size_t>((background * 24 + foreground) * 2 + blink)));
    at = brace + kMarkerLength;
  }
}

}  // namespace

std::optional<LineColour::Sizes> LineColour::convert(std::string_view line, char* ansi,
                                                     char* plain) const {
  char* const ansiStart = ansi;
  char* const plainStart = plain;
  const bool converted = forEachPiece(
      *tables_, line, resetToCurrent_,
      [&](const char* from, size_t count) {
        put(ansi, from, count);
        put(plain, from, count);
      },
      [&](std::string_view sequence) { put(ansi, sequence.data(), sequence.size()); });
  if (!converted) return std::nullopt;
  return Sizes{static_cast<size_t>(ansi - ansiStart), static_cast<size_t>(plain - plainStart)};
}

std::optional<size_t> LineColour::plainSize(std::string_view line) const {
  size_t size = 0;
  if (!forEachPiece(
          *tables_, line, resetToCurrent_, [&size](const char*, size_t count) { size += count; },
          [](std::string_view) {})) {
    return std::nullopt;
  }
  return size;
}

size_t LineColour::pieceEnd(std::string_view line, size_t at, size_t most) const {
  const size_t end = std::min(line.size(), at + std::max<size_t>(most, kMarkerLength));
  if (end == line.size()) return end;
  // Only the last "{" before the cut can open a code that it would cut.
  const size_t from = end - std::min<size_t>(end - at, kMarkerLength - 1);
  const size_t last = line.substr(from, end - from).rfind('{');
  if (last == std::string_view::npos) return end;
  const size_t brace = from + last;
  const bool reset = brace + 2 < line.size() && line[brace + 1] == '0' && line[brace + 2] == '}';
  const size_t codeEnd = brace + (reset ? 3 : kMarkerLength);
  return codeEnd > end ? brace : end;
}

namespace {

// The forms of a line that LineColour converts in one pass, into strings;
// false for any other line.
bool simpleForms(const FixedTables& t, std::string_view line, double currentColour,
                 std::string& ansi, std::string& plain) {
  const LineColour colour(t, currentColour);
  ansi.resize(colour.ansiRoom(line.size()));
  plain.resize(line.size());
  std::optional<LineColour::Sizes> sizes = colour.convert(line, ansi.data(), plain.data());
  if (!sizes) return false;
  ansi.resize(sizes->ansi);
  plain.resize(sizes->plain);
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
