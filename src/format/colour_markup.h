// Colour codes in news text: "{0}" (back to the current text colour) and
// "{bbffx}" (background, foreground, blink). Every line that reaches the
// outputs as text has an ANSI form, with the codes turned into sequences,
// and a plain form, with the codes removed. Pure: a malformed code is a
// value here; the run decides what it ends.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gazetron {

struct FixedTables;

struct MarkedLine {
  std::string ansi;
  std::string plain;
};

// A malformed code: the offending text as the error screen shows it.
struct ColourCodeError {
  std::string offendingText;
};

// The two conversions. Each gives its form, or the error the line holds.
// `currentColour` is the colour "{0}" returns to.
std::optional<ColourCodeError> plainForm(std::string_view line, std::string& plain);
std::optional<ColourCodeError> ansiForm(const FixedTables& tables, std::string_view line,
                                        double currentColour, std::string& ansi);

// Both forms of a line, the plain form made (and checked) first; `error` is
// set by the first pass that meets a malformed code.
struct ColourForms : MarkedLine {
  std::optional<ColourCodeError> error;
};
ColourForms colourForms(const FixedTables& tables, std::string_view line, double currentColour);
// The same into `forms`, whose strings keep their room from line to line.
void colourForms(const FixedTables& tables, std::string_view line, double currentColour,
                 ColourForms& forms);

inline constexpr const char* kColourErrorMessage =
    "Error in colour code statement in following line :-";

}  // namespace gazetron
