#include "conversions/format_value.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "conversions/catalogue.h"
#include "conversions/power.h"
#include "x87/bit_cast.h"
#include "x87/float_traps.h"

namespace logarix::conversions {
namespace {

// Decimal rounding is done exactly on the double's binary value with 128-bit
// integers, so that halves round away from zero as the display requires
// (printf rounds them to even, and only after its own binary conversion).
using Wide = unsigned __int128;

constexpr int kMaxDecimals = 18;
constexpr int kMaxScale = 31;  // the 15-digit rounding of values down to 1e-16

template <typename Number, std::size_t Count>
constexpr std::array<Number, Count> PowersOf(Number base) {
  std::array<Number, Count> powers{};
  Number power = 1;
  for (Number& entry : powers) {
    entry = power;
    power *= base;
  }
  return powers;
}

constexpr auto kPowersOfFive = PowersOf<Wide, kMaxScale + 1>(5);
constexpr auto kPowersOfTen = PowersOf<double, kMaxDecimals + 1>(10);

constexpr Wide kTenToThe14 = 100'000'000'000'000;
constexpr Wide kTenToThe15 = 1'000'000'000'000'000;
constexpr std::uint64_t kTenToThe19 = 10'000'000'000'000'000'000u;

// Fixed-point text is exact only while the scaled value fits the integer
// arithmetic below; FormatValue never needs more. Larger magnitudes, and
// the infinities and NaN that the traps keep out of the fields, are shown
// in scientific notation.
constexpr double kFixedPointLimit = 1e36;
constexpr double kScaledLimit = 1e37;

// |x| x 10^scale rounded half away from zero to an integer; scale 0..31,
// and the caller keeps the result below 2^126.
Wide ScaledMagnitude(double x, int scale) {
  const auto bits = x87::BitCast<std::uint64_t>(x);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  int exponent = -1074;
  if (biased != 0) {
    mantissa |= std::uint64_t{1} << 52;
    exponent = biased - 1075;
  }
  // |x| x 10^scale = mantissa x 5^scale x 2^(exponent + scale)
  const Wide scaled = Wide{mantissa} * kPowersOfFive[scale];
  const int shift = exponent + scale;
  if (shift >= 0) return scaled << shift;
  if (shift <= -127) return 0;
  return (scaled + (Wide{1} << (-shift - 1))) >> -shift;
}

// From a first guess e, the first exponent at which the 15 digits of the
// magnitude are neither too many nor too few.
int SettledExponent(double magnitude, int e) {
  for (;;) {
    const Wide digits = ScaledMagnitude(magnitude, 14 - e);
    if (digits == kTenToThe15) return e + 1;  // rounds up to the next power
    if (digits > kTenToThe15) {
      ++e;
    } else if (digits < kTenToThe14) {
      --e;
    } else {
      return e;
    }
  }
}

// The decimal exponent of v written with 15 significant digits, rounded half
// away from zero. FormatValue tells exponents apart only from -15 to 5, so
// smaller ones are reported as -17 and larger ones as 6.
int DecimalExponent(double v) {
  const double magnitude = std::fabs(v);
  if (magnitude >= 1e6) return 6;
  if (magnitude < 1e-16) return -17;
  // The first guess from the binary exponent q, floor(q log10 2) exactly in
  // this range (1233 / 4096 being close to log10 2): the exponent or one
  // less, both of which settle to it. Not the C library's log10: just below
  // a power of ten it rounds up to it on some systems and not on others, and
  // from that guess the digits would settle one exponent higher.
  const int q = static_cast<int>(x87::BitCast<std::uint64_t>(magnitude) >> 52) - 1023;
  return SettledExponent(magnitude, (q * 1233) >> 12);
}

// Decimal digits of n, at least minDigits of them (leading zeros), written
// backwards so that they end just before `end`; returns the first.
char* WriteDigits(Wide n, int minDigits, char* end) {
  char* p = end;
  while (n >> 64) {
    auto low = static_cast<std::uint64_t>(n % kTenToThe19);
    n /= kTenToThe19;
    for (int i = 0; i < 19; ++i, low /= 10) *--p = static_cast<char>('0' + low % 10);
    minDigits -= 19;
  }
  auto rest = static_cast<std::uint64_t>(n);
  // Two at a time while three or more are to come, then the last one or two.
  for (; rest >= 100 || minDigits > 2; rest /= 100, minDigits -= 2) {
    const auto pair = static_cast<unsigned>(rest % 100);
    *--p = static_cast<char>('0' + pair % 10);
    *--p = static_cast<char>('0' + pair / 10);
  }
  *--p = static_cast<char>('0' + rest % 10);
  if (rest >= 10 || minDigits > 1) *--p = static_cast<char>('0' + rest / 10);
  return p;
}

ValueText ScientificText(double value) {
  ValueText text;
  if (std::isnan(value)) {
    text.assign("NaN");
  } else if (std::isinf(value)) {
    text.assign(value < 0 ? "-Infinity" : "Infinity");
  } else {
    // No halves can occur at four digits of such large doubles, so the C
    // library's rounding is the display's.
    char buffer[32];
    x87::WithFloatTrapsHeld(
        [&buffer, value] { return std::snprintf(buffer, sizeof buffer, "%.3E", value); });
    text.assign(buffer);
  }
  return text;
}

void PadLeft(ValueText& text, int width) {
  if (width > static_cast<int>(text.chars.size())) width = static_cast<int>(text.chars.size());
  if (text.length >= width) return;
  const int pad = width - text.length;
  for (int i = text.length - 1; i >= 0; --i) text.chars[i + pad] = text.chars[i];
  for (int i = 0; i < pad; ++i) text.chars[i] = ' ';
  text.length = static_cast<std::uint8_t>(width);
}

void InsertThousandsSeparators(ValueText& text) {
  ValueText grouped;
  char reversed[2 * sizeof grouped.chars];  // room for a comma per digit
  int count = 0;
  int groupDigits = 0;
  for (int i = text.length - 1; i >= 0; --i) {
    const char c = text.chars[i];
    const bool digit = c >= '0' && c <= '9';
    if (digit && groupDigits == 3) {
      reversed[count++] = ',';
      groupDigits = 0;
    }
    reversed[count++] = c;
    if (digit) ++groupDigits;
  }
  while (count > 0) grouped.append(reversed[--count]);
  text = grouped;
}

void Append(ValueText& text, std::string_view tail) {
  for (char c : tail) text.append(c);
}

constexpr int kNoPrefix = 4;  // PrefixIndex of the unit without prefix
constexpr int kLastPrefix = 6;

// The whole number of decades by which the prefix is chosen: a double's
// logarithm gives it where that lies clearly between two whole numbers (its
// error is some 1e-14, the margin 1e-9), and the extended precision of the
// display otherwise, so that every machine chooses alike.
int PrefixDecades(double magnitude) {
  // The constants as written, not ln 10: they decide where a prefix starts.
  constexpr double kShift = 1000005100000.0;
  constexpr double kDivisor = 2.3025851;
  constexpr double kMargin = 1e-9;
  const double approximate = std::log(magnitude * kShift) / kDivisor;
  if (std::fabs(approximate - std::round(approximate)) > kMargin)
    return static_cast<int>(approximate);
  return platform::Truncated(Ln(Ext(magnitude) * kShift) / kDivisor);
}

int PrefixIndex(double magnitude, std::uint8_t code) {
  if (code > 10) return kNoPrefix;
  const int k = PrefixDecades(magnitude) / 3;
  return k < 0 ? 0 : (k > kLastPrefix ? kLastPrefix : k);
}

int Decimals(int e, std::uint8_t code) {
  if (e >= 3) return 0;
  if (e >= 0) return 3 - e;
  if (code != kCodePlain) return 4;
  return 3 - e < kMaxDecimals ? 3 - e : kMaxDecimals;
}

void AppendUnit(ValueText& text, std::uint8_t code, int k) {
  const int entry = code + k;
  if (entry >= 1 && entry <= 22) Append(text, DisplayUnit(entry));
  Append(text, "  ");
}

}  // namespace

namespace {

// FixedPointText into a text of the caller's: a display text is made where
// it is kept, since a copy of one just written byte by byte waits for the
// bytes to reach memory.
void WriteFixedPoint(ValueText& text, double value, int width, int decimals) {
  decimals = decimals < 0 ? 0 : (decimals > kMaxDecimals ? kMaxDecimals : decimals);
  const double magnitude = std::fabs(value);
  text.length = 0;
  if (!std::isfinite(value) || magnitude >= kFixedPointLimit ||
      magnitude * kPowersOfTen[decimals] >= kScaledLimit) {
    text = ScientificText(value);
  } else {
    char buffer[48];
    char* const end = buffer + sizeof buffer;
    const char* digits = WriteDigits(ScaledMagnitude(value, decimals), decimals + 1, end);
    if (value < 0) text.append('-');
    const char* point = end - decimals;
    Append(text, std::string_view(digits, static_cast<std::size_t>(point - digits)));
    if (decimals > 0) {
      text.append('.');
      Append(text, std::string_view(point, static_cast<std::size_t>(decimals)));
    }
  }
  PadLeft(text, width);
}

}  // namespace

ValueText FixedPointText(double value, int width, int decimals) {
  ValueText text;
  WriteFixedPoint(text, value, width, decimals);
  return text;
}

namespace {

// Forms show the same values again and again (every opening draws the
// initial values, every recalculation redraws the fields not edited), so
// the latest texts are kept, by the value's bits and the code. A form
// shows three or four values at a time; more slots would be pages that a
// one-shot calculation pays to touch.
struct RememberedText {
  bool kept = false;  // an empty slot would otherwise pass for 0.0 in code 0
  std::uint64_t bits = 0;
  std::uint8_t code = 0;
  ValueText text;
};
constexpr std::size_t kRememberedTexts = 64;  // a power of two
std::array<RememberedText, kRememberedTexts> rememberedTexts;

void MakeValueText(ValueText& text, double value, std::uint8_t code);

}  // namespace

const ValueText& FormatValue(double value, std::uint8_t code) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  RememberedText& slot =
      rememberedTexts[(bits ^ (bits >> 29) ^ (bits >> 47) ^ code) & (kRememberedTexts - 1)];
  if (!slot.kept || slot.code != code || slot.bits != bits) {
    // Not kept while it is made: a fault may end the making half-way.
    slot.kept = false;
    MakeValueText(slot.text, value, code);
    slot.kept = true;
    slot.bits = bits;
    slot.code = code;
  }
  return slot.text;
}

namespace {

void MakeValueText(ValueText& text, double value, std::uint8_t code) {
  if (value == 0) value = 1e-50;
  const double magnitude = std::fabs(value);
  if (!std::isfinite(value) || magnitude >= kFixedPointLimit) {
    // A blank, four significant digits in scientific notation, the unit
    // without prefix: " 1.000E+36 W  " still fits a field.
    text.length = 0;
    text.append(' ');
    Append(text, ScientificText(value).view());
    AppendUnit(text, code, kNoPrefix);
    return;
  }

  const int k = PrefixIndex(magnitude, code);
  // The factor goes through exp, as the display always did: an exact power
  // of ten can come out just below itself (1e-8 V shows as 10.000 nV).
  // Without a prefix it is exp(0), exactly 1.
  const double v =
      k == kNoPrefix ? value : Stored(value * Exp((kNoPrefix - k) * Ext(6.907755278982137)));
  const int e = DecimalExponent(v);
  WriteFixedPoint(text, v, 6, Decimals(e, code));
  if (e >= 4) InsertThousandsSeparators(text);
  if (e > 4 || e < 0) PadLeft(text, text.length + 1);
  if (e < 0) {
    while (text.length > 6 && text.back() == '0') --text.length;
  }
  AppendUnit(text, code, k);
}

}  // namespace

}  // namespace logarix::conversions
