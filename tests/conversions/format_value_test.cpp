#include "conversions/format_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "conversions/catalogue.h"
#include "platform/program_end.h"

namespace logarix::conversions {
namespace {

// Expected texts are written with "_" for a blank, "~" for the code page's
// Omega (EAh) and "@" for its degree sign (F8h).
struct FormatCase {
  double value;
  std::uint8_t code;
  const char* text;
};

std::string Blanks(std::string_view shown) {
  std::string out;
  for (char c : shown) out += c == '_' ? ' ' : c == '~' ? '\xEA' : c == '@' ? '\xF8' : c;
  return out;
}

constexpr FormatCase kDisplayTable[] = {
    {1.0, 16, "_1.000__"},
    {0.0, 11, "_0.000_dB__"},
    {0.0, 16, "_0.000__"},
    {1.0, 1, "_1.000_W___"},
    {0.27386, 8, "_273.9_mV___"},
    {48.751, 11, "_48.75_dB__"},
    {13.0103, 12, "_13.01_dBm__"},
    {50.0, 15, "_50.00_~____"},
    {0.0476, 16, "_0.0476__"},
    {0.1, 16, "_0.100__"},
    {0.1, 11, "_0.100_dB__"},
    {1296.0, 16, "__1296__"},
    {12345.0, 16, "_12,345__"},
    {123456.0, 16, "_123,456__"},
    {999999.7, 16, "_1,000,000__"},
    {1e15, 16, "_1,000,000,000,000,000__"},
    {1e-15, 16, "_0.000000000000001__"},
    {-0.5, 11, "_-0.50_dB__"},
    {-1.0, 11, "-1.000_dB__"},
    {-123.456, 11, "-123.5_dB__"},
    {-12345.0, 11, "-12,345_dB__"},
    {-150.0, 12, "-150.0_dBm__"},
    {1e10, 1, "_10,000_MW__"},
    {1e-16, 1, "_0.0001_pW__"},
    {999.9999, 1, "_1.000_kW__"},
    {1e-8, 8, "10.000_nV___"},
    {3162.0, 8, "_3.162_kV___"},
    {2e9, 8, "__2000_MV___"},
    {1.5, 18, "_1.500:1___"},
    {2.0, 17, "_2.000@___"},
    {40.112, 14, "_40.11_dBi__"},
    {9999.7, 16, "_10000__"},
    {99999.7, 16, "100,000__"},
    {999.9996, 16, "1000.0__"},
};

TEST(FormatValue, GivesTheDisplayTextOfEveryRowOfTheTable) {
  for (const FormatCase& c : kDisplayTable) {
    EXPECT_EQ(std::string(FormatValue(c.value, c.code).view()), Blanks(c.text))
        << c.value << " code " << int(c.code);
  }
}

TEST(FormatValue, ShowsEveryPrefixOfWattsAndVolts) {
  EXPECT_EQ(std::string(FormatValue(2.5e-12, kCodeWatts).view()), Blanks("_2.500_pW__"));
  EXPECT_EQ(std::string(FormatValue(2.5e-9, kCodeWatts).view()), Blanks("_2.500_nW__"));
  EXPECT_EQ(std::string(FormatValue(2.5e-6, kCodeWatts).view()), Blanks("_2.500_\xE6W__"));
  EXPECT_EQ(std::string(FormatValue(0.005, kCodeWatts).view()), Blanks("_5.000_mW__"));
  EXPECT_EQ(std::string(FormatValue(2500.0, kCodeWatts).view()), Blanks("_2.500_kW__"));
  EXPECT_EQ(std::string(FormatValue(2.5e6, kCodeWatts).view()), Blanks("_2.500_MW__"));
  EXPECT_EQ(std::string(FormatValue(3e-6, kCodeVolts).view()), Blanks("_3.000_\xE6V___"));
  EXPECT_EQ(std::string(FormatValue(2000.0, kCodeVolts).view()), Blanks("_2.000_kV___"));
}

TEST(FormatValue, RoundsHalvesAwayFromZeroFromTheExactValue) {
  // 2.0625, 0.03125, 12.125 and 1234.5 are exact halves at the decimals
  // shown; the double nearest 1.0005 lies just below its half.
  EXPECT_EQ(std::string(FormatValue(2.0625, kCodeDecibels).view()), Blanks("_2.063_dB__"));
  EXPECT_EQ(std::string(FormatValue(-2.0625, kCodeDecibels).view()), Blanks("-2.063_dB__"));
  EXPECT_EQ(std::string(FormatValue(0.03125, kCodeDecibels).view()), Blanks("_0.0313_dB__"));
  EXPECT_EQ(std::string(FormatValue(12.125, kCodePlain).view()), Blanks("_12.13__"));
  EXPECT_EQ(std::string(FormatValue(1234.5, kCodePlain).view()), Blanks("__1235__"));
  EXPECT_EQ(std::string(FormatValue(1.0005, kCodePlain).view()), Blanks("_1.000__"));
}

TEST(FormatValue, TakesTheExponentAfterRoundingToFifteenDigits) {
  EXPECT_EQ(std::string(FormatValue(999.9999999999999, kCodePlain).view()), Blanks("__1000__"));
  EXPECT_EQ(std::string(FormatValue(99.99999999999997, kCodePlain).view()), Blanks("_100.0__"));
  EXPECT_EQ(std::string(FormatValue(9.99999999999999, kCodePlain).view()), Blanks("10.000__"));
}

// A few units below a power of ten the exponent is that of the value's 15
// digits, as the value itself has them: 999.9999999999994 is
// 9.99999999999999E+02 and shows as 1000.0. A C library's log10 rounds up
// to the power there on some systems and not on others, so that no system
// may decide by it.
TEST(FormatValue, TakesTheExponentOfFifteenDigitsJustBelowAPowerOfTen) {
  constexpr FormatCase kCases[] = {
      {9.99999999999999e-06, kCodePlain, "_0.00001__"},
      {9.999999999999994e-05, kCodePlain, "_0.0001__"},
      {999.9999999999994, kCodePlain, "1000.0__"},
      {99999.99999999993, kCodePlain, "100,000__"},
      {999999.9999999992, kCodePlain, "_1,000,000__"},
      {99999.99999999993, kCodeDecibels, "100,000_dB__"},
      {-9.999999999999994e-05, kCodeDbm, "_-0.0001_dBm__"},
  };
  for (const FormatCase& c : kCases)
    EXPECT_EQ(std::string(FormatValue(c.value, c.code).view()), Blanks(c.text)) << c.value;
}

TEST(FormatValue, LosesDigitsOfPlainNumbersBeyondEighteenDecimals) {
  EXPECT_EQ(std::string(FormatValue(1.234e-17, kCodePlain).view()),
            Blanks("_0.000000000000000012__"));
  EXPECT_EQ(std::string(FormatValue(4e-19, kCodePlain).view()), Blanks("_0.000__"));
  EXPECT_EQ(std::string(FormatValue(6e-19, kCodePlain).view()), Blanks("_0.000000000000000001__"));
}

TEST(FormatValue, ShowsHugeAndNonFiniteValuesInScientificNotation) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  EXPECT_EQ(std::string(FormatValue(1e36, kCodeWatts).view()), Blanks("_1.000E+36_W___"));
  EXPECT_EQ(std::string(FormatValue(-1.7976931348623157e308, kCodeDbm).view()),
            Blanks("_-1.798E+308_dBm__"));
  EXPECT_EQ(std::string(FormatValue(9.99999e307, kCodeVolts).view()), Blanks("_1.000E+308_V____"));
  EXPECT_EQ(std::string(FormatValue(kInfinity, kCodePlain).view()), Blanks("_Infinity__"));
  EXPECT_EQ(std::string(FormatValue(-kInfinity, kCodeDecibels).view()), Blanks("_-Infinity_dB__"));
  EXPECT_EQ(std::string(FormatValue(std::nan(""), kCodePlain).view()), Blanks("_NaN__"));
  // Just below the limit the fixed-point text still holds, exactly.
  EXPECT_EQ(std::string(FormatValue(0x1p119, kCodePlain).view()),
            " 664,613,997,892,457,936,451,903,530,140,172,288  ");
}

TEST(FormatValue, KeepsTinyWattsInPicoAndSubnormalsAtZero) {
  EXPECT_EQ(std::string(FormatValue(1e-20, kCodeWatts).view()), Blanks("_0.000_pW__"));
  EXPECT_EQ(std::string(FormatValue(5e-324, kCodePlain).view()), Blanks("_0.000__"));
  EXPECT_EQ(std::string(FormatValue(-0.0, kCodePlain).view()), Blanks("_0.000__"));
}

// Code 0 is none in use, and zero in pico gives unit entry 0, which does
// not exist: the number and its two blanks all the same. The text was once
// empty, taken for a remembered text that had never been made.
TEST(FormatValue, ZeroInCodeZeroIsANumberToo) {
  EXPECT_EQ(std::string(FormatValue(0.0, 0).view()), Blanks("_0.000__"));
}

TEST(FixedPointText, RoundsHalfAwayFromZeroAndAlignsRight) {
  EXPECT_EQ(std::string(FixedPointText(0.125, 0, 2).view()), "0.13");
  EXPECT_EQ(std::string(FixedPointText(-0.125, 0, 2).view()), "-0.13");
  EXPECT_EQ(std::string(FixedPointText(0.006, 6, 4).view()), "0.0060");
  EXPECT_EQ(std::string(FixedPointText(0.6944444444444444, 6, 2).view()), "  0.69");
  EXPECT_EQ(std::string(FixedPointText(0.5208333333333334, 5, 2).view()), " 0.52");
  EXPECT_EQ(std::string(FixedPointText(52.083333333333336, 4, 1).view()), "52.1");
  EXPECT_EQ(std::string(FixedPointText(99.96, 4, 1).view()), "100.0");  // longer than the width
  EXPECT_EQ(std::string(FixedPointText(0.00004, 6, 4).view()), "0.0000");
  EXPECT_EQ(std::string(FixedPointText(1e20, 0, 0).view()), "100000000000000000000");
}

// Formatting never trips the floating-point traps, whatever the value.
void FormatAwkwardValues() {
  constexpr double kValues[] = {0.0,
                                -0.0,
                                5e-324,
                                1e-300,
                                1e300,
                                1.7976931348623157e308,
                                std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  for (double v : kValues) {
    for (std::uint8_t code : {kCodeWatts, kCodeVolts, kCodeDecibels, kCodePlain}) {
      FormatValue(v, code);
      FormatValue(-v, code);
      FixedPointText(v, 6, 18);
    }
  }
}

TEST(FormatValue, NeverTripsAFloatingPointTrap) {
  EXPECT_EQ(platform::RunGuarded(FormatAwkwardValues).code, 0);
}

}  // namespace
}  // namespace logarix::conversions
