// Reading numbers from configuration values, colour-code fields and date
// parts, and rounding them to table indexes.
#include "settings/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace gazetron {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

struct NumberCase {
  const char* text;
  float value;
};

// What both readers give for a text that holds no blank.
const NumberCase kCommonCases[] = {
    {"14", 14.0f}, {"2.5", 2.5f},       {".5", 0.5f},     {"-1", -1.0f},   {"+3", 3.0f},
    {"1E2", 1.0f}, {"1D2", 1.0f},       {"&H10", 0.0f},   {"&O7", 0.0f},   {"", 0.0f},
    {"ab", 0.0f},  {"-", 0.0f},         {".", 0.0f},      {"1.", 1.0f},    {"1.2.3", 1.2f},
    {"07", 7.0f},  {"14BRIGHT", 14.0f}, {"12-03", 12.0f}, {"0.000", 0.0f}, {"3,5", 3.0f},
};

TEST(ReadNumber, ReadsADecimalNumberFromTheStart) {
  for (const auto& c : kCommonCases) {
    EXPECT_FLOAT_EQ(readNumber(c.text), c.value) << '"' << c.text << '"';
    EXPECT_FLOAT_EQ(readNumberIgnoringBlanks(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(ReadNumber, SkipsBlanksOnlyInFrontOfTheNumber) {
  const NumberCase cases[] = {
      {"  14", 14.0f}, {"\t14", 14.0f}, {"\n14", 14.0f}, {" \t\n 2.5", 2.5f}, {"1 4", 1.0f},
      {"14 ", 14.0f},  {"- 1", 0.0f},   {"\r14", 0.0f},  {"   ", 0.0f},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(readNumber(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(ReadNumber, IgnoringBlanksReadsThemAnywhere) {
  const NumberCase cases[] = {
      {" 1", 1.0f},  {"1 ", 1.0f}, {"1 2", 12.0f}, {"\t1\n2", 12.0f}, {"- 1", -1.0f},
      {". 5", 0.5f}, {"  ", 0.0f}, {"1 E2", 1.0f}, {"9 9", 99.0f},    {"0 8", 8.0f},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(readNumberIgnoringBlanks(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(ReadNumber, TooLargeForSinglePrecisionIsInfinityWithItsSign) {
  const std::string forty(40, '9');
  EXPECT_EQ(readNumber(forty), kInf);
  EXPECT_EQ(readNumber("-" + forty), -kInf);
  EXPECT_EQ(readNumber(forty + ".5"), kInf);
  EXPECT_EQ(readNumberIgnoringBlanks(" " + forty + " "), kInf);
  // Leading zeros and long fractions are not large.
  EXPECT_FLOAT_EQ(readNumber(std::string(40, '0') + "7"), 7.0f);
  EXPECT_FLOAT_EQ(readNumber("0." + std::string(60, '0') + "1"), 0.0f);
  EXPECT_FLOAT_EQ(readNumber("2." + std::string(60, '5')), 2.5555556f);
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  const struct {
    double value;
    long long rounded;
  } cases[] = {
      {0.5, 0},   {1.5, 2},   {2.5, 2},   {3.5, 4},   {16.5, 16},
      {23.5, 24}, {-0.5, 0},  {-1.5, -2}, {-2.5, -2}, {2.4, 2},
      {2.6, 3},   {14.0, 14}, {-0.4, 0},  {7.49, 7},  {1e9, 1000000000},
  };
  for (const auto& c : cases) {
    auto rounded = roundHalfEven(c.value);
    ASSERT_TRUE(rounded.has_value()) << c.value;
    EXPECT_EQ(*rounded, c.rounded) << c.value;
  }
}

TEST(RoundHalfEven, NonFiniteValuesSelectNothing) {
  EXPECT_FALSE(roundHalfEven(kInf).has_value());
  EXPECT_FALSE(roundHalfEven(-kInf).has_value());
  EXPECT_FALSE(roundHalfEven(std::nan("")).has_value());
  EXPECT_FALSE(roundHalfEven(1e300).has_value());
}

TEST(RoundClamped, AnyValueGivesAUsableWholeNumber) {
  EXPECT_EQ(roundClamped(2.5), 2);
  EXPECT_EQ(roundClamped(-3.5), -4);
  EXPECT_EQ(roundClamped(kInf), 1000000000);
  EXPECT_EQ(roundClamped(-kInf), -1000000000);
  EXPECT_EQ(roundClamped(std::nan("")), 0);
  EXPECT_EQ(roundClamped(readNumber(std::string(40, '9'))), 1000000000);
}

}  // namespace
}  // namespace gazetron
