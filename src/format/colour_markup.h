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

// The conversion of the many lines a run converts in one colour, made
// straight into the caller's room; set up once for the colour.
class LineColour {
 public:
  // `tables` must outlive the conversion.
  LineColour(const FixedTables& tables, double currentColour);

  // The room the ANSI form of a line of `size` bytes may take; its plain
  // form takes `size` at most.
  size_t ansiRoom(size_t size) const { return size * expansion_; }

  struct Sizes {
    size_t ansi;
    size_t plain;
  };
  // Both forms of most lines in one pass, at `ansi` and `plain`: lines
  // whose every "{" opens a "{0}" or a well-formed "{bbffx}" of five digits
  // in range, and where no "}" stands alone. Then no removal joins a new
  // code, no code is malformed, and each code simply becomes its sequence,
  // or nothing in the plain form. Nothing for any other line, which takes
  // the general conversions (colourForms); the room then holds nothing of
  // use.
  std::optional<Sizes> convert(std::string_view line, char* ansi, char* plain) const;
  // For a line that `convert` takes, without making its forms: the length
  // of its plain form. Nothing for any other line.
  std::optional<size_t> plainSize(std::string_view line) const;
  // Where a line that `convert` takes may be cut, so that it converts a
  // piece at a time: the end of the longest piece from `at` on, of `most`
  // bytes at most (seven at least), that cuts no code in two.
  size_t pieceEnd(std::string_view line, size_t at, size_t most) const;

 private:
  const FixedTables* tables_;
  std::string resetToCurrent_;  // what "{0}" becomes
  size_t expansion_ = 1;
};

inline constexpr const char* kColourErrorMessage =
    "Error in colour code statement in following line :-";

}  // namespace gazetron
