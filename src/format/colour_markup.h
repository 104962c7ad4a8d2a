// Colour codes in news text: "{0}" (back to the current text colour) and
// "{bbffx}" (background, foreground, blink). Every line that reaches the
// outputs as text has an ANSI form, with the codes turned into sequences,
// and a plain form, with the codes removed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gazetron {

struct FixedTables;
struct RunContext;

struct MarkedLine {
  std::string ansi;
  std::string plain;
};

// What a malformed code is reported with: the offending text as the error
// screen shows it.
struct ColourCodeError {
  std::string offendingText;
};

// The pure conversions. Each gives the form, or the error the line holds.
// `currentColour` is the colour "{0}" returns to.
std::optional<ColourCodeError> plainForm(std::string_view line, std::string& plain);
std::optional<ColourCodeError> ansiForm(const FixedTables& tables, std::string_view line,
                                        double currentColour, std::string& ansi);

// Both forms of a line; a malformed code ends the run on the fatal error
// screen.
MarkedLine ColourMarkup(RunContext& ctx, std::string_view line, double currentColour);

inline constexpr const char* kColourErrorMessage =
    "Error in colour code statement in following line :-";

}  // namespace gazetron
