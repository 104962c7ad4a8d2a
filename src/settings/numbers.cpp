#include "settings/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace gazetron {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

float readNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  // No digit and no point: no number, as in the month of "15-Mar-96".
  if (i == text.size() || (!isDigit(text[i]) && text[i] != '.')) return negative ? -0.0f : 0.0f;
  // A whole number of up to seven digits is exact in a float: no need to
  // hand it to the general reading.
  {
    size_t j = i;
    std::int32_t whole = 0;
    while (j < text.size() && j - i < 7 && isDigit(text[j])) whole = whole * 10 + (text[j++] - '0');
    if (j > i && (j == text.size() || (!isDigit(text[j]) && text[j] != '.'))) {
      float value = static_cast<float>(whole);
      return negative ? -value : value;
    }
  }
  std::string digits;
  bool point = false;
  bool anyDigit = false;
  bool nonZeroWhole = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (isDigit(c)) {
      anyDigit = true;
      if (!point && c != '0') nonZeroWhole = true;
      digits.push_back(c);
    } else if (c == '.' && !point) {
      point = true;
      digits.push_back(c);
    } else {
      break;
    }
  }
  if (!anyDigit) return negative ? -0.0f : 0.0f;
  if (digits.front() == '.') digits.insert(digits.begin(), '0');
  float value = 0;
  auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                std::chars_format::fixed);
  if (result.ec == std::errc::result_out_of_range) {
    value = nonZeroWhole ? std::numeric_limits<float>::infinity() : 0.0f;
  }
  return negative ? -value : value;
}

float readNumberIgnoringBlanks(std::string_view text) {
  // A text that starts with what no number starts with is none, as the
  // month of "15-Mar-96" is.
  if (!text.empty()) {
    const char c = text[0];
    if (!isBlank(c) && !isDigit(c) && c != '-' && c != '+' && c != '.') return 0.0f;
  }
  bool anyBlank = false;
  for (char c : text) anyBlank = anyBlank || isBlank(c);
  if (!anyBlank) return readNumber(text);
  std::string kept;
  kept.reserve(text.size());
  for (char c : text) {
    if (!isBlank(c)) kept.push_back(c);
  }
  return readNumber(kept);
}

std::optional<long long> roundHalfEven(double value) {
  if (!std::isfinite(value) || std::fabs(value) > 1e15) return std::nullopt;
  return static_cast<long long>(std::nearbyint(value));
}

long long roundClamped(double value) {
  if (std::isnan(value)) return 0;
  if (value > 1e9) return 1000000000;
  if (value < -1e9) return -1000000000;
  return static_cast<long long>(std::nearbyint(value));
}

std::string fixedNumberText(float value) {
  if (std::isinf(value)) return value > 0 ? "infinity" : "minus infinity";
  char text[64];
  auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  if (result.ec == std::errc{}) return std::string(text, result.ptr);
  result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

}  // namespace gazetron
