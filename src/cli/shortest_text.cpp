// Raffaello Giulietti's Schubfach: the numbers that read back as the
// double lie strictly or not between two bounds; their images and the
// double's own, scaled by a power of ten to about 17 digits, are computed
// with one 128-bit table entry each, rounded to odd; then at most two
// candidates are looked at, with one digit less and with all.
#include "cli/shortest_text.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "cli/shortest_text_tables.h"
#include "x87/bit_cast.h"

namespace logarix::cli {
namespace {

using Wide = unsigned __int128;

constexpr int kMantissaBits = 52;
constexpr int kExponentBias = 1023 + kMantissaBits;  // of the integer mantissa

// A decimal: digits x 10^exponent.
struct Decimal {
  std::uint64_t digits = 0;
  int exponent = 0;
};

// floor(log10(2^q)) and floor(log10(3/4 x 2^q)), for -1074 <= q <= 971;
// floor(log2(10^k)), for -292 <= k <= 326.
int FloorLog10Pow2(int q) {
  return (q * 1262611) >> 22;
}
int FloorLog10ThreeQuartersPow2(int q) {
  return (q * 1262611 - 524031) >> 22;
}
int FloorLog2Pow10(int k) {
  return (k * 1741647) >> 19;
}

// cp x g / 2^128 rounded to odd: its integer part, with the last bit set
// where the rest is not zero. g is a ceiling, at most one unit of the
// middle word high, so a rest of 1 there counts as none.
std::uint64_t RoundToOdd(const std::uint64_t* g, std::uint64_t cp) {
  const Wide low = Wide{g[1]} * cp;
  const Wide high = Wide{g[0]} * cp;
  const Wide middle = (high & ~std::uint64_t{0}) + (low >> 64);
  const auto integer = static_cast<std::uint64_t>((high >> 64) + (middle >> 64));
  return integer | (static_cast<std::uint64_t>(middle) > 1);
}

// The shortest decimal in the interval of numbers that read back as the
// double c x 2^q (bounds included when c is even), and of those the
// nearest to it, ties to even; trailing zeros not yet taken off.
Decimal ShortestDecimal(std::uint64_t ieeeMantissa, int ieeeExponent) {
  std::uint64_t c;
  int q;
  if (ieeeExponent != 0) {
    c = std::uint64_t{1} << kMantissaBits | ieeeMantissa;
    q = ieeeExponent - kExponentBias;
    // A whole number below 2^53 is its own shortest text.
    if (q <= 0 && -q <= kMantissaBits && (c & ((std::uint64_t{1} << -q) - 1)) == 0)
      return {c >> -q, 0};
  } else {
    c = ieeeMantissa;
    q = 1 - kExponentBias;
  }
  const bool even = c % 2 == 0;
  // The lower bound is nearer where the mantissa is a power of two.
  const bool lowerCloser = ieeeMantissa == 0 && ieeeExponent > 1;
  const std::uint64_t cbl = 4 * c - 2 + lowerCloser;
  const std::uint64_t cb = 4 * c;
  const std::uint64_t cbr = 4 * c + 2;
  const int k = lowerCloser ? FloorLog10ThreeQuartersPow2(q) : FloorLog10Pow2(q);
  const int h = q + FloorLog2Pow10(-k) + 1;  // 1 to 4
  const std::uint64_t* g = kPowersOfTen128[-k - kLeastPowerOfTen];
  const std::uint64_t vbl = RoundToOdd(g, cbl << h);
  const std::uint64_t vb = RoundToOdd(g, cb << h);
  const std::uint64_t vbr = RoundToOdd(g, cbr << h);
  const std::uint64_t lower = vbl + !even;
  const std::uint64_t upper = vbr - !even;

  // One digit less: at most one of its two candidates lies inside.
  const std::uint64_t s = vb / 4;
  if (s >= 10) {
    const std::uint64_t sp = s / 10;
    const bool upInside = lower <= 40 * sp;
    const bool wpInside = 40 * sp + 40 <= upper;
    if (upInside != wpInside) return {sp + wpInside, k + 1};
  }
  // All digits: the nearer of s and s + 1 where both lie inside, ties to
  // even.
  const bool uInside = lower <= 4 * s;
  const bool wInside = 4 * s + 4 <= upper;
  if (uInside != wInside) return {s + wInside, k};
  const std::uint64_t mid = 4 * s + 2;
  const bool roundUp = vb > mid || (vb == mid && (s & 1) != 0);
  return {s + roundUp, k};
}

Decimal WithoutTrailingZeros(Decimal d) {
  while (d.digits % 10000 == 0) {
    d.digits /= 10000;
    d.exponent += 4;
  }
  while (d.digits % 10 == 0) {
    d.digits /= 10;
    ++d.exponent;
  }
  return d;
}

// clang-format off
constexpr std::uint64_t kPowersOfTen[20] = {
    1u, 10u, 100u, 1'000u, 10'000u, 100'000u, 1'000'000u, 10'000'000u, 100'000'000u,
    1'000'000'000u, 10'000'000'000u, 100'000'000'000u, 1'000'000'000'000u,
    10'000'000'000'000u, 100'000'000'000'000u, 1'000'000'000'000'000u,
    10'000'000'000'000'000u, 100'000'000'000'000'000u, 1'000'000'000'000'000'000u,
    10'000'000'000'000'000'000u};
// clang-format on

// The number of decimal digits of v: log10 from the binary length, 1233 /
// 4096 being just above log10(2), then one comparison.
int DecimalLength(std::uint64_t v) {
  const int bits = 64 - std::countl_zero(v | 1);
  const int guess = (bits * 1233) >> 12;  // floor(log10(v)) or one more
  return guess + (v >= kPowersOfTen[guess]);
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The length digits of v, ending just before end: four at a time in
// 32-bit arithmetic, then two.
void WriteDigits(std::uint64_t v, int length, char* end) {
  char* p = end;
  for (; length >= 4; length -= 4, v /= 10000) {
    const auto four = static_cast<std::uint32_t>(v % 10000);
    p -= 4;
    std::memcpy(p, kDigitPairs + 2 * (four / 100), 2);
    std::memcpy(p + 2, kDigitPairs + 2 * (four % 100), 2);
  }
  auto rest = static_cast<std::uint32_t>(v);
  for (; length >= 2; length -= 2, rest /= 100) {
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * (rest % 100), 2);
  }
  if (length == 1) *--p = static_cast<char>('0' + rest);
}

}  // namespace

char* WriteShortest(char* out, double value) {
  const auto bits = x87::BitCast<std::uint64_t>(value);
  if (bits >> 63) *out++ = '-';
  const std::uint64_t ieeeMantissa = bits & ((std::uint64_t{1} << kMantissaBits) - 1);
  const int ieeeExponent = static_cast<int>((bits >> kMantissaBits) & 0x7FF);
  if (ieeeMantissa == 0 && ieeeExponent == 0) {
    *out++ = '0';
    return out;
  }
  const Decimal d = WithoutTrailingZeros(ShortestDecimal(ieeeMantissa, ieeeExponent));
  const int length = DecimalLength(d.digits);
  // As std::to_chars chooses: the fewer characters, fixed on a tie.
  const int scientificExponent = d.exponent + length - 1;
  const int magnitude = scientificExponent < 0 ? -scientificExponent : scientificExponent;
  const int scientificLength = length + (length > 1) + 2 + (magnitude >= 100 ? 3 : 2);
  int fixedLength;
  if (d.exponent >= 0) {
    fixedLength = length + d.exponent;
  } else if (length + d.exponent > 0) {
    fixedLength = length + 1;
  } else {
    fixedLength = 2 - d.exponent;
  }

  if (fixedLength <= scientificLength) {
    if (d.exponent >= 0) {
      // A whole number is written with all its digits, as printf writes it:
      // 18014398509481992, not the shortest 18014398509481990. Below 1e22
      // it fits the wide integer.
      Wide whole = ieeeExponent == 0 ? ieeeMantissa : ieeeMantissa | std::uint64_t{1} << 52;
      const int shift = (ieeeExponent == 0 ? 1 : ieeeExponent) - kExponentBias;
      whole = shift >= 0 ? whole << shift : whole >> -shift;
      for (char* p = out + fixedLength; p != out; whole /= 10)
        *--p = static_cast<char>('0' + static_cast<int>(whole % 10));
    } else if (length + d.exponent > 0) {
      // The point inside the digits: the whole part and the fraction are
      // written apart, each where it stands; a move of either, of its own
      // length, would be a call to the library.
      const int whole = length + d.exponent;
      const std::uint64_t unit = kPowersOfTen[-d.exponent];
      WriteDigits(d.digits / unit, whole, out + whole);
      out[whole] = '.';
      WriteDigits(d.digits % unit, -d.exponent, out + fixedLength);
    } else {
      const int zeros = -d.exponent - length;
      out[0] = '0';
      out[1] = '.';
      std::memset(out + 2, '0', static_cast<std::size_t>(zeros));
      WriteDigits(d.digits, length, out + 2 + zeros + length);
    }
    return out + fixedLength;
  }
  // d.ddde+XX: the digits written one place on, the first moved back.
  WriteDigits(d.digits, length, out + length + 1);
  out[0] = out[1];
  char* p = out + 1;
  if (length > 1) {
    *p = '.';
    p += length;
  }
  *p++ = 'e';
  *p++ = scientificExponent < 0 ? '-' : '+';
  if (magnitude >= 100) {
    *p++ = static_cast<char>('0' + magnitude / 100);
    std::memcpy(p, kDigitPairs + 2 * (magnitude % 100), 2);
  } else {
    std::memcpy(p, kDigitPairs + 2 * magnitude, 2);
  }
  return p + 2;
}

}  // namespace logarix::cli
