// The colour-code conversion on any line and any current colour. Input: four
// bytes of the current colour (a float's bit pattern, so NaN and infinity
// come too), then the line.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "format/colour_markup.h"
#include "fuzz_check.h"
#include "settings/tables.h"

using gazetron::fuzzing::isSubsequence;

namespace {

const gazetron::FixedTables& tables() {
  static const gazetron::FixedTables t = gazetron::buildFixedTables();
  return t;
}

// The text of an ANSI form with every ESC "[" ... "m" sequence taken out.
std::string withoutSequences(std::string_view ansi) {
  std::string text;
  for (size_t i = 0; i < ansi.size(); ++i) {
    if (ansi[i] == '\x1b' && i + 1 < ansi.size() && ansi[i + 1] == '[') {
      size_t m = ansi.find('m', i);
      if (m != std::string_view::npos) {
        i = m;
        continue;
      }
    }
    text.push_back(ansi[i]);
  }
  return text;
}

// Whether the two passes see the same seven-byte markers: true unless a
// "{0}" stands inside a marker ("{00A7{0}1}") or removing one makes another
// ("{{0}0}"). The plain pass removes such a "{0}" before it looks for
// markers, while the ANSI pass puts a sequence in its place, and both
// follow their steps literally.
bool passesSeeTheSameMarkers(std::string_view line) {
  std::vector<bool> reset(line.size(), false);
  std::string withoutResets;
  for (size_t i = 0; i < line.size();) {
    if (line.substr(i, 3) == "{0}") {
      reset[i] = reset[i + 1] = reset[i + 2] = true;
      i += 3;
    } else {
      withoutResets.push_back(line[i++]);
    }
  }
  if (withoutResets.find("{0}") != std::string::npos) return false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '{' || reset[i]) continue;
    for (size_t j = i + 1; j < std::min(line.size(), i + 7); ++j) {
      if (reset[j]) return false;
    }
    i += 6;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  float colour;
  std::memcpy(&colour, data, sizeof colour);
  std::string_view line(reinterpret_cast<const char*>(data) + 4, size - 4);

  std::string plain;
  auto plainError = gazetron::plainForm(line, plain);
  std::string ansi;
  auto ansiError = gazetron::ansiForm(tables(), line, colour, ansi);

  // The run takes both forms in one pass where it can: always the same.
  gazetron::ColourForms forms = gazetron::colourForms(tables(), line, colour);
  FUZZ_CHECK(forms.plain == plain || plainError, "one pass gives the plain form");
  FUZZ_CHECK(forms.error.has_value() == (plainError || ansiError),
             "one pass finds the same errors");
  if (!plainError) FUZZ_CHECK(forms.ansi == ansi || ansiError, "one pass gives the ANSI form");

  const bool hasBrace = line.find('{') != std::string_view::npos;
  if (!hasBrace) {
    FUZZ_CHECK(!plainError && plain == line, "a line without '{' is its own plain form");
    FUZZ_CHECK(!ansiError && ansi == line, "a line without '{' is its own ANSI form");
    return 0;
  }

  if (plainError) {
    const std::string& text = plainError->offendingText;
    FUZZ_CHECK(text.find('{') != std::string::npos,
               "a shape error shows the text from the bad marker on");
    FUZZ_CHECK(text.size() <= line.size(), "a shape error shows no more than the line");
    FUZZ_CHECK(isSubsequence(text, line), "a shape error shows the line's own bytes");
    return 0;
  }

  FUZZ_CHECK(plain.find('{') == std::string::npos,
             "the plain form keeps no marker (no '{' at all)");
  FUZZ_CHECK(plain.size() <= line.size(), "the plain form is never longer than the line");
  FUZZ_CHECK(isSubsequence(plain, line), "the plain form only leaves bytes out");

  if (ansiError) {
    const std::string& text = ansiError->offendingText;
    size_t brace = text.find('{');
    FUZZ_CHECK(brace != std::string::npos, "a colour error shows its marker");
    FUZZ_CHECK(text.size() - brace <= 7, "a colour error shows the ANSI form up to its marker");
    FUZZ_CHECK(text.size() <= 4 * line.size(), "a colour error text stays in proportion");
    return 0;
  }

  FUZZ_CHECK(ansi.find('{') == std::string::npos, "the ANSI form keeps no marker");
  // A "{0}" becomes at most 11 bytes, a seven-byte marker at most 18.
  FUZZ_CHECK(ansi.size() <= 4 * line.size(), "the ANSI form stays in proportion to the line");
  if (line.find('\x1b') == std::string_view::npos && passesSeeTheSameMarkers(line)) {
    FUZZ_CHECK(withoutSequences(ansi) == plain,
               "the ANSI form is the plain form with colour sequences added");
  }
  return 0;
}
