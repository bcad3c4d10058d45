#include "conversions/number_parser.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "x87/float_traps.h"

namespace logarix::conversions {
namespace {

// The exponent must lie strictly inside these bounds.
constexpr int kExponentBound = 4999;

// Decimal magnitudes, as the X of a value in [10^(X-1), 10^X): from
// kExtendedOverflow on the value is beyond the extended format (its largest
// value is about 1.19e4932), just below it its digits decide; from
// kDoubleOverflow on it is beyond a double; up to kDoubleUnderflow it rounds
// to zero.
constexpr int kExtendedOverflow = 4934;
constexpr int kExtendedEdge = 4933;
constexpr int kDoubleOverflow = 310;
constexpr int kDoubleUnderflow = -324;

// A decimal of up to 2^53 with a power of ten up to 10^22 is two exact
// doubles, and one IEEE division or multiplication rounds their quotient or
// product correctly.
constexpr std::uint64_t kExactSignificand = std::uint64_t{1} << 53;
constexpr int kExactPowerOfTen = 22;
constexpr std::array<double, kExactPowerOfTen + 1> kPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The least value that rounds beyond the extended format, halfway between
// its largest value and 2^16384: (2^65 - 1) x 2^16319, of 4933 digits.
constexpr int kEdgeDigits = kExtendedEdge;
constexpr int kEdgeTwos = 16319;

struct EdgeDigitsState {
  bool made = false;
  std::array<char, kEdgeDigits> digits{};
};
EdgeDigitsState edge;  // worked out when a text first comes near it

void MakeEdgeDigits() {
  // Base 10^9 limbs, the lowest first.
  constexpr std::uint64_t kLimb = 1'000'000'000;
  constexpr int kShiftStep = 29;  // a limb times 2^29 and a carry fit 64 bits
  std::array<std::uint64_t, kEdgeDigits / 9 + 2> limbs{};
  // 2^65 - 1 = 36893488147419103231.
  limbs[0] = 419'103'231;
  limbs[1] = 893'488'147;
  limbs[2] = 36;
  std::size_t used = 3;
  for (int twos = kEdgeTwos; twos > 0; twos -= kShiftStep) {
    const int shift = twos < kShiftStep ? twos : kShiftStep;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < used; ++i) {
      const std::uint64_t v = (limbs[i] << shift) + carry;
      limbs[i] = v % kLimb;
      carry = v / kLimb;
    }
    while (carry != 0) {
      limbs[used++] = carry % kLimb;
      carry /= kLimb;
    }
  }
  int n = kEdgeDigits;
  for (std::size_t i = 0; i < used; ++i) {
    std::uint64_t limb = limbs[i];
    for (int d = 0; d < 9 && n > 0; ++d, limb /= 10)
      edge.digits[--n] = static_cast<char>('0' + limb % 10);
  }
  edge.made = true;
}

// The library reads at most this many significant digits; one more digit 1
// stands for the rest, which is enough to round any double correctly (a
// midpoint between doubles has at most 767 significant digits).
constexpr int kMaxLibraryDigits = 780;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The digits of the number with the point taken out: the integer part,
// then the fraction.
struct DigitRun {
  std::string_view integer;
  std::string_view fraction;

  std::size_t size() const { return integer.size() + fraction.size(); }
  char operator[](std::size_t j) const {
    return j < integer.size() ? integer[j] : fraction[j - integer.size()];
  }
};

// The `count` digits from `first` on, times 10^scale, as a text for
// strtod: digits and an exponent without a point, so that no locale can
// change its reading.
struct LibraryText {
  std::array<char, kMaxLibraryDigits + 16> chars{};

  LibraryText(const DigitRun& digits, std::size_t first, std::size_t count, int scale) {
    std::size_t length = 0;
    std::size_t taken = count;
    if (count > kMaxLibraryDigits) {
      taken = kMaxLibraryDigits;
      scale += static_cast<int>(count - taken - 1);
    }
    for (std::size_t j = 0; j < taken; ++j) chars[length++] = digits[first + j];
    if (taken < count) chars[length++] = '1';
    chars[length++] = 'e';
    std::snprintf(&chars[length], chars.size() - length, "%d", scale);
  }
};

// The digits from first on, with as many zeros after them as make up the
// magnitude of the edge, compared with its digits.
bool BelowExtendedEdge(const DigitRun& digits, std::size_t first, std::size_t count) {
  if (!edge.made) MakeEdgeDigits();
  for (std::size_t i = 0; i < edge.digits.size(); ++i) {
    const char digit = i < count ? digits[first + i] : '0';
    if (digit != edge.digits[i]) return digit < edge.digits[i];
  }
  return false;  // the edge itself rounds up, to even
}

ParsedNumber Fail(std::size_t position) {
  return {0, static_cast<int>(position + 1)};
}

}  // namespace

ParsedNumber ParseNumber(std::string_view text) {
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size && text[i] == ' ') ++i;
  bool negative = false;
  if (i < size && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  DigitRun digits;
  const std::size_t integerStart = i;
  while (i < size && IsDigit(text[i])) ++i;
  digits.integer = text.substr(integerStart, i - integerStart);
  bool point = false;
  if (i < size && text[i] == '.') {
    point = true;
    const std::size_t fractionStart = ++i;
    while (i < size && IsDigit(text[i])) ++i;
    digits.fraction = text.substr(fractionStart, i - fractionStart);
  }
  if (digits.size() == 0 && !point) return Fail(i);

  int exponent = 0;
  if (i < size && (text[i] == 'E' || text[i] == 'e')) {
    const std::size_t letter = i++;
    bool exponentNegative = false;
    if (i < size && (text[i] == '+' || text[i] == '-')) {
      exponentNegative = text[i] == '-';
      ++i;
    }
    const std::size_t exponentStart = i;
    for (; i < size && IsDigit(text[i]); ++i) {
      if (exponent < 10 * kExponentBound) exponent = exponent * 10 + (text[i] - '0');
    }
    if (i == exponentStart) return Fail(i);
    if (exponent >= kExponentBound) return Fail(letter);
    if (exponentNegative) exponent = -exponent;
  }
  if (i != size) return Fail(i);

  const double zero = negative ? -0.0 : 0.0;
  std::size_t first = 0;
  while (first < digits.size() && digits[first] == '0') ++first;
  if (first == digits.size()) return {zero, 0};
  std::size_t last = digits.size() - 1;
  while (digits[last] == '0') --last;
  const std::size_t count = last - first + 1;
  // value = (digits first..last) x 10^scale, and lies in [10^(x-1), 10^x).
  const int scale = exponent - static_cast<int>(digits.fraction.size()) +
                    static_cast<int>(digits.size() - 1 - last);
  const int x = static_cast<int>(count) + scale;
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  if (x >= kExtendedOverflow) return Fail(size);
  if (x == kExtendedEdge && !BelowExtendedEdge(digits, first, count)) return Fail(size);
  if (x >= kDoubleOverflow) return {negative ? -kInfinity : kInfinity, 0};
  if (x <= kDoubleUnderflow) return {zero, 0};

  double magnitude;
  std::uint64_t significand = 0;
  if (count <= 19) {
    for (std::size_t j = first; j <= last; ++j) significand = significand * 10 + (digits[j] - '0');
  }
  if (count <= 19 && significand <= kExactSignificand && scale >= -kExactPowerOfTen &&
      scale <= kExactPowerOfTen) {
    const auto exact = static_cast<double>(significand);
    magnitude = scale >= 0 ? exact * kPowersOfTen[scale] : exact / kPowersOfTen[-scale];
  } else {
    const LibraryText library(digits, first, count, scale);
    // strtod flags overflow and underflow.
    magnitude =
        x87::WithFloatTrapsHeld([&library] { return std::strtod(library.chars.data(), nullptr); });
  }
  return {negative ? -magnitude : magnitude, 0};
}

}  // namespace logarix::conversions
