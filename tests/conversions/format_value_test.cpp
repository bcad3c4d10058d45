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

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Other characters pass unchanged, so a text may hold further code page bytes such as \xE6.
// "_50.00_~____" becomes a blank, 50.00, a blank, the byte EAh and four blanks.
std::string Blanks(std::string_view shown) {
  std::string out;
  for (char c : shown) out += c == '_' ? ' ' : c == '~' ? '\xEA' : c == '@' ? '\xF8' : c;
  return out;
}

constexpr FormatCase kCases[] = {
    // The rows of the display table.
    {1.0, kCodePlain, "_1.000__"},
    {0.0, kCodeDecibels, "_0.000_dB__"},
    {0.0, kCodePlain, "_0.000__"},
    {1.0, kCodeWatts, "_1.000_W___"},
    {0.27386, kCodeVolts, "_273.9_mV___"},
    {48.751, kCodeDecibels, "_48.75_dB__"},
    {13.0103, kCodeDbm, "_13.01_dBm__"},
    {50.0, kCodeOhms, "_50.00_~____"},
    {0.0476, kCodePlain, "_0.0476__"},
    {0.1, kCodePlain, "_0.100__"},
    {0.1, kCodeDecibels, "_0.100_dB__"},
    {1296.0, kCodePlain, "__1296__"},
    {12345.0, kCodePlain, "_12,345__"},
    {123456.0, kCodePlain, "_123,456__"},
    {999999.7, kCodePlain, "_1,000,000__"},
    {1e15, kCodePlain, "_1,000,000,000,000,000__"},
    {1e-15, kCodePlain, "_0.000000000000001__"},
    {-0.5, kCodeDecibels, "_-0.50_dB__"},
    {-1.0, kCodeDecibels, "-1.000_dB__"},
    {-123.456, kCodeDecibels, "-123.5_dB__"},
    {-12345.0, kCodeDecibels, "-12,345_dB__"},
    {-150.0, kCodeDbm, "-150.0_dBm__"},
    {1e10, kCodeWatts, "_10,000_MW__"},
    {1e-16, kCodeWatts, "_0.0001_pW__"},
    {999.9999, kCodeWatts, "_1.000_kW__"},
    {1e-8, kCodeVolts, "10.000_nV___"},
    {3162.0, kCodeVolts, "_3.162_kV___"},
    {2e9, kCodeVolts, "__2000_MV___"},
    {1.5, kCodeRatio, "_1.500:1___"},
    {2.0, kCodeDegrees, "_2.000@___"},
    {40.112, kCodeDbi, "_40.11_dBi__"},
    {9999.7, kCodePlain, "_10000__"},
    {99999.7, kCodePlain, "100,000__"},
    {999.9996, kCodePlain, "1000.0__"},
    // Every prefix of watts and volts.
    {2.5e-12, kCodeWatts, "_2.500_pW__"},
    {2.5e-9, kCodeWatts, "_2.500_nW__"},
    {2.5e-6, kCodeWatts, "_2.500_\xE6W__"},
    {0.005, kCodeWatts, "_5.000_mW__"},
    {2500.0, kCodeWatts, "_2.500_kW__"},
    {2.5e6, kCodeWatts, "_2.500_MW__"},
    {3e-6, kCodeVolts, "_3.000_\xE6V___"},
    {2000.0, kCodeVolts, "_2.000_kV___"},
    // Halves round away from zero from the exact value: 2.0625, 0.03125,
    // 12.125 and 1234.5 are exact halves at the decimals shown; the double
    // nearest 1.0005 lies just below its half.
    {2.0625, kCodeDecibels, "_2.063_dB__"},
    {-2.0625, kCodeDecibels, "-2.063_dB__"},
    {0.03125, kCodeDecibels, "_0.0313_dB__"},
    {12.125, kCodePlain, "_12.13__"},
    {1234.5, kCodePlain, "__1235__"},
    {1.0005, kCodePlain, "_1.000__"},
    // The exponent is taken after rounding to fifteen digits.
    {999.9999999999999, kCodePlain, "__1000__"},
    {99.99999999999997, kCodePlain, "_100.0__"},
    {9.99999999999999, kCodePlain, "10.000__"},
    // A few units below a power of ten the exponent is that of the value's
    // 15 digits: 999.9999999999994 is 9.99999999999999E+02 and shows as
    // 1000.0. A C library's log10 rounds up to the power there on some
    // systems and not on others, so that no system may decide by it.
    {9.99999999999999e-06, kCodePlain, "_0.00001__"},
    {9.999999999999994e-05, kCodePlain, "_0.0001__"},
    {999.9999999999994, kCodePlain, "1000.0__"},
    {99999.99999999993, kCodePlain, "100,000__"},
    {999999.9999999992, kCodePlain, "_1,000,000__"},
    {99999.99999999993, kCodeDecibels, "100,000_dB__"},
    {-9.999999999999994e-05, kCodeDbm, "_-0.0001_dBm__"},
    // Plain numbers lose their digits beyond eighteen decimals.
    {1.234e-17, kCodePlain, "_0.000000000000000012__"},
    {4e-19, kCodePlain, "_0.000__"},
    {6e-19, kCodePlain, "_0.000000000000000001__"},
    // Huge and non-finite values in scientific notation; just below the
    // limit the fixed-point text still holds, exactly.
    {1e36, kCodeWatts, "_1.000E+36_W___"},
    {-1.7976931348623157e308, kCodeDbm, "_-1.798E+308_dBm__"},
    {9.99999e307, kCodeVolts, "_1.000E+308_V____"},
    {kInfinity, kCodePlain, "_Infinity__"},
    {-kInfinity, kCodeDecibels, "_-Infinity_dB__"},
    {kNaN, kCodePlain, "_NaN__"},
    {0x1p119, kCodePlain, "_664,613,997,892,457,936,451,903,530,140,172,288__"},
    // Tiny watts stay in pico, subnormals at zero.
    {1e-20, kCodeWatts, "_0.000_pW__"},
    {5e-324, kCodePlain, "_0.000__"},
    {-0.0, kCodePlain, "_0.000__"},
    // Code 0 is none in use, and zero in pico gives unit entry 0, which
    // does not exist: the number and its two blanks all the same. The text
    // was once empty, taken for a remembered text that had never been made.
    {0.0, 0, "_0.000__"},
};

TEST(FormatValue, GivesTheDisplayTextOfEachCase) {
  for (const FormatCase& c : kCases) {
    EXPECT_EQ(std::string(FormatValue(c.value, c.code).view()), Blanks(c.text))
        << c.value << " code " << int(c.code);
  }
}

TEST(FixedPointText, RoundsHalfAwayFromZeroAndAlignsRight) {
  const struct {
    double value;
    int width;
    int decimals;
    const char* text;
  } cases[] = {
      {0.125, 0, 2, "0.13"},
      {-0.125, 0, 2, "-0.13"},
      {0.006, 6, 4, "0.0060"},
      {0.6944444444444444, 6, 2, "  0.69"},
      {0.5208333333333334, 5, 2, " 0.52"},
      {52.083333333333336, 4, 1, "52.1"},
      {99.96, 4, 1, "100.0"},  // longer than the width
      {0.00004, 6, 4, "0.0000"},
      {1e20, 0, 0, "100000000000000000000"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(std::string(FixedPointText(c.value, c.width, c.decimals).view()), c.text)
        << c.value << " width " << c.width << " decimals " << c.decimals;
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
    // Two codes take prefixes and two do not, so both kinds of unit meet each value. The texts are
    // dropped: just a trap would matter.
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
