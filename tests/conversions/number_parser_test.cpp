/*
 * Checks ParseNumber on three things: the syntax it takes, the place it reports for a text it
 * refuses, and the exact double it returns. Tables cover accepted and refused texts, fixed cases
 * cover the range limit and hard rounding, and random decimals are compared with std::strtod. A
 * last run repeats the extreme texts inside platform::RunGuarded.
 */
#include "conversions/number_parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "platform/program_end.h"

namespace logarix::conversions {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct Accepted {
  const char* text;
  double value;
};

// A value too large for a double but within the 80-bit extended range is still accepted and comes
// back as infinity, as 1E309 does; one too small, such as 1E-400, comes back as 0. Blanks may
// lead, and a lone point counts as 0.
constexpr Accepted kAccepted[] = {
    {"5", 5},
    {"  5", 5},
    {"-5", -5},
    {"+300", 300},
    {"  -35", -35},
    {" +35", 35},
    {".5", 0.5},
    {"5.", 5},
    {"-.5", -0.5},
    {".", 0},
    {"1E-15", 1e-15},
    {"1e15", 1e15},
    {"2E09", 2e9},
    {"1E+5", 1e5},
    {"0.0060", 0.006},
    {"1000.5", 1000.5},
    {"-3.5E-2", -0.035},
    {"1E00000000000000005", 1e5},
    {"1E-4998", 0},
    {"1E309", kInfinity},
    {"1.18E4932", kInfinity},
    {"-1E400", -kInfinity},
    {"4.9E-324", 4.9e-324},
    {"1E-400", 0},
    {"0000000000000000000000123", 123},
    {"123456789012345678901234567890", 123456789012345678901234567890.0},
};

TEST(ParseNumber, AcceptsTheSyntaxAndGivesTheValue) {
  for (const Accepted& c : kAccepted) {
    const ParsedNumber parsed = ParseNumber(c.text);
    EXPECT_EQ(parsed.status, 0) << c.text;
    // Compared exactly, not within a tolerance: a result one bit off is a failure.
    EXPECT_EQ(parsed.value, c.value) << c.text;
  }
}

struct Rejected {
  const char* text;
  int status;  // where the text stops being a number
};

// Places count from 1, so in "12-3" the minus gives 3, and a text that ends too early gives one
// past its end: "5E" gives 3. An exponent beyond 4998 is refused at its E (1E4999 gives 2), but a
// number too large as a whole at its end (2E4932 gives 7).
constexpr Rejected kRejected[] = {
    {"", 1},       {"   ", 4},    {"-", 2},    {"+-5", 2},    {"5 ", 2},      {"1 000", 2},
    {"12-3", 3},   {"E5", 1},     {"5E", 3},   {"5E-", 4},    {"5.5.5", 4},   {"1,000", 2},
    {"- 5", 2},    {"5e+", 4},    {"0x10", 2}, {"1E4999", 2}, {"1E-4999", 2}, {"1E99999999999", 2},
    {"2E4932", 7}, {"1E4998", 7}, {"5 mW", 2},
};

TEST(ParseNumber, RejectsWhatIsNotANumber) {
  for (const Rejected& c : kRejected) {
    const ParsedNumber parsed = ParseNumber(c.text);
    EXPECT_EQ(parsed.status, c.status) << '"' << c.text << '"';
    EXPECT_EQ(parsed.value, 0) << c.text;
  }
}

TEST(ParseNumber, TellsTheExtendedRangeApartAtItsEdge) {
  // The largest extended value is about 1.18973149535723176502E4932, which lies between these two
  // texts.
  EXPECT_EQ(ParseNumber("1.189731495357231765E4932").status, 0);
  EXPECT_NE(ParseNumber("1.189731495357231766E4932").status, 0);
  EXPECT_EQ(ParseNumber("9.99E4931").status, 0);
}

TEST(ParseNumber, RoundsHardCasesCorrectly) {
  // Halfway and near-halfway decimals between neighbouring doubles.
  EXPECT_EQ(ParseNumber("9007199254740993").value, 9007199254740992.0);
  // Rounding to extended precision first would drop the tail, leave an exact half and give ...992;
  // the text must be rounded once, straight to a double.
  EXPECT_EQ(ParseNumber("9007199254740993.0000000001").value, 9007199254740994.0);
  EXPECT_EQ(ParseNumber("2.2250738585072011e-308").value, 2.2250738585072011e-308);
  EXPECT_EQ(ParseNumber("1.7976931348623157E308").value, 1.7976931348623157e308);
  EXPECT_EQ(ParseNumber("1.7976931348623159E308").value, kInfinity);
  EXPECT_EQ(ParseNumber("0.1").value, 0.1);
  EXPECT_EQ(ParseNumber("0.3").value, 0.3);
  // 800 digits: the tail beyond what the library reads still decides.
  std::string longText = "1." + std::string(798, '0') + "1";
  EXPECT_EQ(ParseNumber(longText).value, 1.0);
  std::string justAboveHalf = "9007199254740993." + std::string(790, '0') + "1";
  EXPECT_EQ(ParseNumber(justAboveHalf).value, 9007199254740994.0);
}

TEST(ParseNumber, AgreesWithCorrectRoundingOnRandomDecimals) {
  // A fixed seed gives the same texts on each run, so a failure can be repeated.
  std::mt19937_64 random(437);
  std::uniform_int_distribution<int> digitCount(1, 24);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> exponent(-340, 320);
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    const int count = digitCount(random);
    for (int i = 0; i < count; ++i) text += static_cast<char>('0' + digit(random));
    if (n % 3 == 0) text.insert(text.size() / 2, ".");
    // Every fourth text gets the full exponent range, past both ends of a double; the other even
    // ones get -17 to 16. Even 24 digits with E320 stay within the extended range, so status 0
    // holds throughout.
    if (n % 2 == 0) text += "E" + std::to_string(exponent(random) / (n % 4 == 0 ? 1 : 20));
    const ParsedNumber parsed = ParseNumber(text);
    ASSERT_EQ(parsed.status, 0) << text;
    EXPECT_EQ(parsed.value, std::strtod(text.c_str(), nullptr)) << text;
  }
}

// Texts at the edges of every range parse with the traps live.
void ParseEdgeTexts() {
  for (const char* text : {"1E309", "1E4998", "-1E4998", "1E-4998", "2E4932", "1.18E4932",
                           "4.9E-324", "1E-330", "1.7976931348623159E308", "1E308"}) {
    ParseNumber(text);
  }
}

TEST(ParseNumber, NeverTripsAFloatingPointTrap) {
  EXPECT_EQ(platform::RunGuarded(ParseEdgeTexts).code, 0);
}

}  // namespace
}  // namespace logarix::conversions
