// Reading numbers out of text the way the program always has, and rounding
// them to table indexes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gazetron {

// An optional sign, then digits with an optional point among or before them
// ("14", "2.5", ".5", "-1"), read from the start after blanks, tabs and line
// feeds; reading stops at the first byte that cannot continue the number.
// No number reads as 0; one too large for single precision as infinity.
float readNumber(std::string_view text);

// The same, with blanks, tabs and line feeds anywhere ignored ("1 2" is 12).
float readNumberIgnoringBlanks(std::string_view text);

// The nearest whole number, halves to even; nothing when the value is not
// finite or lies beyond any table.
std::optional<long long> roundHalfEven(double value);

// The whole number a value rounds to, kept within +-1e9 so that it can be
// used in arithmetic whatever the value (infinity included).
long long roundClamped(double value);

// A number as an operator writes it, never in exponent form: "500000",
// "2.5", "infinity".
std::string fixedNumberText(float value);

}  // namespace gazetron
