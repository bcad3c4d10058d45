#pragma once
// The tables of the quick logarithm and exponential steps, worked out when
// the program is built. Each entry is the logarithm of a ratio of two
// integers near 1, summed from the series of atanh in fixed point of 192
// fraction bits with steps that multiply and divide by small integers only:
// some 60 truncations of 2^-192 at the most, so every entry is the true
// value correctly rounded (but for a value within 2^-180 of halfway).

#include <array>
#include <cstddef>
#include <cstdint>

namespace logarix::x87::quick {

using U128 = unsigned __int128;
using I128 = __int128;

// value = limb[0] + limb[1] 2^-64 + limb[2] 2^-128 + limb[3] 2^-192.
struct Fixed {
  std::array<std::uint64_t, 4> limb{};
};

constexpr bool IsZero(const Fixed& a) {
  return (a.limb[0] | a.limb[1] | a.limb[2] | a.limb[3]) == 0;
}

constexpr Fixed Plus(Fixed a, const Fixed& b) {
  unsigned carry = 0;
  for (int k = 3; k >= 0; --k) {
    const U128 sum = U128{a.limb[k]} + b.limb[k] + carry;
    a.limb[k] = static_cast<std::uint64_t>(sum);
    carry = static_cast<unsigned>(sum >> 64);
  }
  return a;
}

constexpr Fixed Times(Fixed a, std::uint64_t n) {  // the integer part must hold the product
  U128 carry = 0;
  for (int k = 3; k >= 0; --k) {
    const U128 product = U128{a.limb[k]} * n + carry;
    a.limb[k] = static_cast<std::uint64_t>(product);
    carry = product >> 64;
  }
  return a;
}

constexpr Fixed Over(Fixed a, std::uint64_t n) {  // truncated
  U128 rest = 0;
  for (int k = 0; k < 4; ++k) {
    const U128 part = rest << 64 | a.limb[k];
    a.limb[k] = static_cast<std::uint64_t>(part / n);
    rest = part % n;
  }
  return a;
}

// ln(n / d) = 2 atanh(t), t = (n - d) / (n + d), for n and d below 2^31
// within a factor of two of each other: the magnitude and the sign.
struct Logarithm {
  Fixed magnitude;
  bool negative = false;
};

constexpr Logarithm LnRatio(std::uint64_t n, std::uint64_t d) {
  const bool negative = n < d;
  const std::uint64_t p = negative ? d - n : n - d;
  const std::uint64_t q = n + d;
  Fixed power;
  power.limb[0] = p;
  power = Over(power, q);  // t
  Fixed sum = power;
  for (std::uint64_t k = 3; !IsZero(power); k += 2) {
    power = Over(Times(power, p * p), q * q);
    sum = Plus(sum, Over(power, k));
  }
  return {Plus(sum, sum), negative};
}

// A value below 1 times 2^bits, 64 < bits <= 128, rounded to nearest.
constexpr U128 Scaled(const Fixed& a, int bits) {
  const U128 top = U128{a.limb[1]} << 64 | a.limb[2];
  if (bits == 128) return top + (a.limb[3] >> 63);
  const int shift = 128 - bits;
  return (top >> shift) + ((top >> (shift - 1)) & 1);
}

constexpr I128 Signed(const Logarithm& l, int bits) {
  const auto magnitude = static_cast<I128>(Scaled(l.magnitude, bits));
  return l.negative ? -magnitude : magnitude;
}

constexpr Logarithm kLn2Series = LnRatio(2, 1);

// ln 2 x 2^128, rounded.
constexpr U128 kLn2 = Scaled(kLn2Series.magnitude, 128);

// FLDLN2 is ln 2 rounded up to 64 bits, c = C 2^-64; its logarithms are
// those of ln 2 times K = c / ln 2 = 1 + kappa, here kappa x 2^129, rounded:
// (c - ln 2) 2^192 over ln 2's top 128 bits, by long division.
constexpr std::uint64_t kFldln2 = 0xB17217F7D1CF79ACull;
constexpr std::uint64_t kKappa = [] {
  const Fixed& ln2 = kLn2Series.magnitude;
  const U128 divisor = U128{ln2.limb[1]} << 64 | ln2.limb[2];
  U128 rest = 2 * (0 - (U128{ln2.limb[2]} << 64 | ln2.limb[3]));  // ln 2's top 64 bits are C - 1
  std::uint64_t quotient = 0;
  for (int bit = 0; bit < 64; ++bit) {
    const bool carry = (rest >> 127) != 0;
    rest <<= 1;
    quotient <<= 1;
    if (carry || rest >= divisor) {
      rest -= divisor;
      quotient |= 1;
    }
  }
  return quotient + (rest >= divisor - rest ? 1 : 0);
}();
static_assert(kLn2Series.magnitude.limb[1] == kFldln2 - 1);

// e^x for |x| below 1/2 in double precision: good enough to choose the
// integers whose logarithms the tables hold.
constexpr double Exponential(double x) {
  double term = 1, sum = 1;
  for (int k = 1; k < 30; ++k) {
    term = term * x / k;
    sum += term;
  }
  return sum;
}

// K v = v + kappa v, for the logarithms of FLDLN2's base.
constexpr Fixed TimesK(const Fixed& v) {
  const Fixed product = Times(v, kKappa);  // kappa v 2^129
  Fixed kappaV;
  kappaV.limb[2] = product.limb[0];
  kappaV.limb[3] = product.limb[1];
  return Plus(v, Over(kappaV, 2));
}

// ln(r[k] / r[origin]) for every k, each from its neighbour nearer the
// origin: the series of a ratio within 1% of 1 is short. The r are
// monotonic, so that the logarithms only grow in magnitude.
template <std::size_t N>
constexpr std::array<Logarithm, N> Logarithms(const std::array<std::uint32_t, N>& r,
                                              std::size_t origin) {
  std::array<Logarithm, N> l{};
  const auto next = [&](std::size_t k, std::size_t nearer) {
    const Logarithm step = LnRatio(r[k], r[nearer]);
    l[k] = {Plus(l[nearer].magnitude, step.magnitude), step.negative};
  };
  for (std::size_t k = origin + 1; k < N; ++k) next(k, k - 1);
  for (std::size_t k = origin; k-- > 0;) next(k, k + 1);
  return l;
}

struct Step {
  std::uint32_t multiplier;
  I128 logarithm;
};

// The logarithm: m in [1, 2) is taken to within 2^-8 of 1 + i/128 and
// multiplied by r1 = R1 / 2^16, near 1 / (1 + i/128); the product y to
// within 2^-14 of 1 + j 2^-13 and multiplied by r2 = R2 / 2^30, near
// 1 / (1 + j 2^-13). Both products are exact, and ln m = ln(1/r1) +
// ln(1/r2) + ln(1 + z) with |z| < 2^-13.99. The tables hold K ln(1/r) x
// 2^126. Entry 0 of each is 1 and 0, so that x near 1 keeps all its bits.
constexpr int kLogFirstSteps = 128;  // i = 0 .. 127; i = 128 takes m/2 and no step
constexpr int kLogSecondSteps = 32;  // j = -32 .. 32

template <std::size_t N>
constexpr std::array<Step, N> LogSteps(const std::array<std::uint32_t, N>& r, std::size_t origin) {
  const std::array<Logarithm, N> l = Logarithms(r, origin);
  std::array<Step, N> steps{};
  for (std::size_t k = 0; k < N; ++k)
    steps[k] = {r[k], Signed({TimesK(l[k].magnitude), !l[k].negative}, 126)};
  return steps;
}

constexpr auto kLogFirst = [] {
  std::array<std::uint32_t, kLogFirstSteps> r{};
  for (std::uint32_t i = 0; i < kLogFirstSteps; ++i)
    r[i] = static_cast<std::uint32_t>(((std::uint64_t{1} << 24) / (128 + i) + 1) / 2);
  return LogSteps(r, 0);
}();

constexpr auto kLogSecond = [] {
  std::array<std::uint32_t, 2 * kLogSecondSteps + 1> r{};
  for (int j = -kLogSecondSteps; j <= kLogSecondSteps; ++j)
    r[static_cast<std::size_t>(j + kLogSecondSteps)] = static_cast<std::uint32_t>(
        ((std::uint64_t{1} << 44) / static_cast<std::uint64_t>(8192 + j) + 1) / 2);
  return LogSteps(r, kLogSecondSteps);
}();

// The exponential: with k 2^-13 the nearest to f and k = 128 i + j,
// 2^f = r1 r2 e^w, r1 = R1 / 2^16 near 2^(i/64), r2 = R2 / 2^30 near
// 2^(j 2^-13), and w = f ln 2 - ln r1 - ln r2, |w| < 2^-14.2. The tables
// hold ln r x 2^127.
constexpr int kExpFirstSteps = 32;   // i = -32 .. 32, for |f| below 1/2 + 1/256
constexpr int kExpSecondSteps = 64;  // j = -64 .. 63

// Near one 2^(k / parts) each.
template <std::size_t N>
constexpr std::array<Step, N> ExpSteps(double one, int parts, int first) {
  constexpr double kLn2Double = 0.6931471805599453;
  std::array<std::uint32_t, N> r{};
  for (std::size_t k = 0; k < N; ++k)
    r[k] = static_cast<std::uint32_t>(
        one * Exponential((static_cast<int>(k) + first) * kLn2Double / parts) + 0.5);
  const std::array<Logarithm, N> l = Logarithms(r, static_cast<std::size_t>(-first));
  std::array<Step, N> steps{};
  for (std::size_t k = 0; k < N; ++k) steps[k] = {r[k], Signed(l[k], 127)};
  return steps;
}

constexpr auto kExpFirst = ExpSteps<2 * kExpFirstSteps + 1>(65536, 64, -kExpFirstSteps);
constexpr auto kExpSecond = ExpSteps<2 * kExpSecondSteps>(1073741824, 8192, -kExpSecondSteps);

}  // namespace logarix::x87::quick
