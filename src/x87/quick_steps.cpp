#include "x87/quick_steps.h"

#include <array>
#include <cstddef>

#include "x87/quick_tables.h"

namespace logarix::x87 {
namespace {

using quick::I128;
using quick::U128;

// Fixed point throughout: a value v is held as the integer v x 2^b, and
// the comments name the b. The products keep the top of the exact ones
// to within a few units: that is all the error analysis needs, and fewer
// instructions than exact products.

constexpr I128 Bit(int n) {
  return I128{1} << n;
}

// The top 64 bits, taken so that compilers see a 64-bit number in them and
// multiply it as one (they do not after a signed shift).
constexpr std::int64_t HighWord(I128 a) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<U128>(a) >> 64));
}

// a = high 2^64 + low with low in [-2^63, 2^63), so that every partial
// product is one signed multiplication; for |a| below 2^127 - 2^63.
struct Halves {
  std::int64_t high, low;
};

constexpr Halves Split(I128 a) {
  return {HighWord(a + Bit(63)), static_cast<std::int64_t>(static_cast<std::uint64_t>(a))};
}

// a b / 2^128, the low halves' product left out: 1.25 units at the most.
constexpr I128 TopProduct(I128 a, I128 b) {
  const Halves x = Split(a), y = Split(b);
  return I128{x.high} * y.high + ((I128{x.high} * y.low + I128{x.low} * y.high) >> 64);
}

// The same unsigned: 3 units at the most.
constexpr U128 TopProduct(U128 a, U128 b) {
  const auto a1 = static_cast<std::uint64_t>(a >> 64), a0 = static_cast<std::uint64_t>(a);
  const auto b1 = static_cast<std::uint64_t>(b >> 64), b0 = static_cast<std::uint64_t>(b);
  return U128{a1} * b1 + ((U128{a1} * b0) >> 64) + ((U128{a0} * b1) >> 64);
}

// a b / 2^64, exactly truncated.
constexpr I128 HighProduct(I128 a, std::int64_t b) {
  const Halves x = Split(a);
  return I128{x.high} * b + ((I128{x.low} * b) >> 64);
}

constexpr int LeadingZeros(U128 x) {
  const auto high = static_cast<std::uint64_t>(x >> 64);
  return high != 0 ? __builtin_clzll(high) : 64 + __builtin_clzll(static_cast<std::uint64_t>(x));
}

// The top 64 bits rounded to nearest, for the 64-bit sums.
constexpr std::int64_t RoundedHighWord(I128 a) {
  return HighWord(a + Bit(63));
}

struct Polynomial {
  I128 a1;
  std::array<std::int64_t, 5> inner;  // a2 .. a6
};

constexpr I128 Reciprocal127(int n) {
  return static_cast<I128>(((U128{1} << 127) + n / 2) / n);
}

constexpr std::int64_t Reciprocal64(int n, int sign) {
  return sign * static_cast<std::int64_t>(((U128{1} << 64) + n / 2) / n);
}

// ln 2 x 2^127, for signed products.
constexpr auto kLn2Half = static_cast<I128>((quick::kLn2 + 1) >> 1);

// kappa x 2^128, and K/3 x 2^127: below 2^-64 of a term the factor K =
// 1 + kappa is lost.
constexpr auto kKappa128 = static_cast<std::int64_t>(quick::kKappa / 2);
constexpr I128 kKThird = static_cast<I128>(((U128{1} << 127) + kKappa128 / 2 + 1) / 3);

// K (ln(1 + z) - z) / z = K (-z/2 + z^2/3 - ...)
constexpr Polynomial kLogPolynomial{kKThird,
                                    {Reciprocal64(4, -1), Reciprocal64(5, 1), Reciprocal64(6, -1),
                                     Reciprocal64(7, 1), Reciprocal64(8, -1)}};

// (e^w - 1 - w) / w = w/2 + w^2/6 + ...
constexpr Polynomial kExpPolynomial{
    Reciprocal127(6),
    {Reciprocal64(24, 1), Reciprocal64(120, 1), Reciprocal64(720, 1), Reciprocal64(5040, 1),
     Reciprocal64(40320, 1)}};

// a1 z^2 + z^3 (a2 + a3 z + a4 z^2 + a5 z^3 + a6 z^4) for |z| < 2^-13.99,
// the powers side by side rather than one after another: the first term
// from 128-bit products, the rest from 64-bit ones (2^64), good to 2^-63.4
// times z^3. With a0 z added, a0 = +-1/2, this is a polynomial of degree 8
// whose error is below 2^-104, with z at 2^140 and the result at 2^127.
template <const Polynomial& p>
I128 FromTheSquare(I128 z) {
  const Halves half = Split(z);
  const std::int64_t z76 = half.high;                                    // rounded
  const I128 square = I128{z76} * z76 + ((I128{z76} * half.low) >> 63);  // 2^152
  const std::int64_t square90 = RoundedHighWord(square << 2);
  const std::int64_t cube = RoundedHighWord(I128{square90} * z76 << 2);  // 2^104
  const std::int64_t low = p.inner[0] + RoundedHighWord(I128{z76} * p.inner[1] >> 12);
  const std::int64_t high = p.inner[2] + RoundedHighWord(I128{z76} * p.inner[3] >> 12) +
                            RoundedHighWord(I128{square90} * p.inner[4] >> 26);
  const std::int64_t inner = low + RoundedHighWord(I128{square90} * high >> 26);
  return TopProduct(square >> 24, p.a1) + (I128{cube} * inner >> 41);
}

Approximation OfSigned(I128 value, int bits) {
  const bool negative = value < 0;
  return {static_cast<U128>(negative ? -value : value), -bits, negative};
}

// An approximation within a relative 2^-100 of the true value T, and the
// long way's within 2^-110, lie within 2^28 + 2^18 units of the 128 bits
// of the normalised magnitude from T: farther than this from a boundary,
// a multiple of half a unit in the last of the 64 bits, all three round
// alike, and none is exactly on one.
constexpr std::uint64_t kMargin = std::uint64_t{1} << 29;
constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;

}  // namespace

// T = c log2 x = c E + K ln m for x = m 2^E, K = c / ln 2 = 1 + kappa:
// with m in [1, 2), or m/2 when m lies within 2^-8 of 2, K ln m =
// K ln(1/r1) + K ln(1/r2) + K z + z W (quick_tables.h), W from the
// polynomial. Near 1 (E = 0, no table step) T = z (K + W) keeps the
// relative error of W however small z is; elsewhere |T| > 2^-14.1, and the
// sum in fixed point is good to 2^-118 (2^-112 for |E| > 1, where
// |T| > 0.69).
std::optional<Approximation> ApproximateLn2Log2(Float80 x) {
  const int biased = x.signExponent;
  const std::uint64_t s = x.significand;
  if (biased == 0 || biased >= kExponentMask || (s & kIntegerBit) == 0 || s == kIntegerBit)
    return std::nullopt;
  int e = biased - kExponentBias;
  const auto i = static_cast<int>((s - kIntegerBit + (std::uint64_t{1} << 55)) >> 56);
  U128 y = 0;  // 2^79
  I128 lnR1 = 0;
  if (i == quick::kLogFirstSteps) {
    ++e;
    y = U128{s} << 15;
  } else {
    const quick::Step& first = quick::kLogFirst[static_cast<std::size_t>(i)];
    y = U128{s} * first.multiplier;
    lnR1 = first.logarithm;
  }
  const I128 fromOne = static_cast<I128>(y) - Bit(79);
  const auto j = static_cast<int>((fromOne + Bit(65)) >> 66);
  const quick::Step& second =
      quick::kLogSecond[static_cast<std::size_t>(j + quick::kLogSecondSteps)];
  const I128 z = static_cast<I128>(y * second.multiplier) - Bit(109);  // exact, 2^109
  const I128 z140 = z << 31;
  const I128 kappaZ = (I128{HighWord(z140)} * kKappa128) >> 78;                 // 2^126
  const I128 w = -(z140 >> 14) - kappaZ + FromTheSquare<kLogPolynomial>(z140);  // W, 2^127

  if (e == 0 && lnR1 == 0 && j == 0) {
    const U128 factor = (U128{1} << 127) + kKappa128 / 2 + static_cast<U128>(w);  // K + W
    const U128 magnitude = static_cast<U128>(z < 0 ? -z : z);
    const int shift = LeadingZeros(magnitude);
    return Approximation{TopProduct(magnitude << shift, factor), -108 - shift, z < 0};
  }
  const I128 kLnM =
      lnR1 + second.logarithm + (z << 17) + kappaZ + (TopProduct(z140, w) >> 13);  // 2^126
  const I128 cE = I128{quick::kFldln2} * e;                                        // 2^64
  if (e >= -1 && e <= 1) return OfSigned((cE << 62) + kLnM, 126);
  return OfSigned((cE << 48) + (kLnM >> 14), 112);
}

// 2^f - 1 = r1 r2 e^w - 1 = (r1 r2 - 1) + r1 r2 (w + w Q) (quick_tables.h),
// Q from the polynomial; w is good to 2^-126, the sum to 2^-118.6, and
// |2^f - 1| > 2^-14.6 unless both table steps are 1. Then 2^f - 1 =
// w (1 + Q), with w = f ln 2 worked out to 126 bits of its own size.
std::optional<Approximation> ApproximateTwoToXMinusOne(Float80 f) {
  const int biased = f.signExponent & kExponentMask;
  const bool negative = (f.signExponent & kSignBit) != 0;
  const std::uint64_t s = f.significand;
  constexpr int kSmallest = -16300;
  const int e = biased - kExponentBias;  // f = s 2^(e - 63)
  if ((s & kIntegerBit) == 0 || e < kSmallest || e > -1 ||
      (e == -1 && s >= kIntegerBit + (std::uint64_t{1} << 56)))
    return std::nullopt;
  const int shift = e + 64;  // to 2^127; a tiny f keeps only what the polynomial needs
  const I128 magnitude =
      shift >= 0 ? I128{s} << shift : (shift > -64 ? I128{s >> -shift} : I128{0});
  const I128 sign = -I128{negative};  // masks, not branches: the sign is as good as random
  const I128 f127 = (magnitude ^ sign) - sign;
  const auto k = static_cast<int>((f127 + Bit(113)) >> 114);
  const int i = (k + 64) >> 7, j = k - 128 * i;
  const quick::Step& first = quick::kExpFirst[static_cast<std::size_t>(i + quick::kExpFirstSteps)];
  const quick::Step& second =
      quick::kExpSecond[static_cast<std::size_t>(j + quick::kExpSecondSteps)];
  const I128 lnF = TopProduct(f127, kLn2Half) << 1;
  const I128 w = lnF - first.logarithm - second.logarithm;  // 2^127
  const I128 w140 = w << 13;
  const I128 q = (w140 >> 14) + FromTheSquare<kExpPolynomial>(w140);  // Q, 2^127

  if (k == 0) {
    const U128 ln2High = quick::kLn2 >> 64, ln2Low = static_cast<std::uint64_t>(quick::kLn2);
    const U128 wide = U128{s} * ln2High + ((U128{s} * ln2Low) >> 64);  // f ln 2 x 2^(127 - e)
    const U128 factor = (U128{1} << 127) + static_cast<U128>(q);
    return Approximation{TopProduct(wide, factor), e - 126, negative};
  }
  const I128 expMinusOne = w + (TopProduct(w140, q) >> 12);                     // e^w - 1, 2^127
  const std::uint64_t r = std::uint64_t{first.multiplier} * second.multiplier;  // r1 r2 2^46
  const I128 rMinusOne = static_cast<I128>(static_cast<std::int64_t>(r) - (std::int64_t{1} << 46));
  const I128 scaled = HighProduct(expMinusOne, static_cast<std::int64_t>(r << 16)) << 2;
  return OfSigned((rMinusOne << 81) + scaled, 127);
}

std::optional<Float80> RoundedWhereClear(const Approximation& a) {
  if (a.magnitude == 0) return std::nullopt;
  const int shift = LeadingZeros(a.magnitude);
  const U128 normalised = a.magnitude << shift;
  const auto low = static_cast<std::uint64_t>(normalised);
  const std::uint64_t fromBoundary = low & (kHalf - 1);
  if (fromBoundary <= kMargin || fromBoundary >= kHalf - kMargin) return std::nullopt;
  std::uint64_t significand = static_cast<std::uint64_t>(normalised >> 64) + (low >> 63);
  int exponent = a.exponent - shift + 127;  // of the top bit
  if (significand == 0) {
    significand = kIntegerBit;
    ++exponent;
  }
  const int biased = exponent + kExponentBias;
  if (biased <= 0 || biased >= kExponentMask) return std::nullopt;
  return Float80{significand, static_cast<std::uint16_t>((a.negative ? kSignBit : 0) | biased)};
}

std::optional<Float80> QuickLn2Log2(Float80 x) {
  const auto a = ApproximateLn2Log2(x);
  return a ? RoundedWhereClear(*a) : std::nullopt;
}

std::optional<Float80> QuickTwoToXMinusOne(Float80 x) {
  const auto a = ApproximateTwoToXMinusOne(x);
  return a ? RoundedWhereClear(*a) : std::nullopt;
}

}  // namespace logarix::x87
