#include "x87/wide_float.h"

#include <array>

#include "x87/bit_cast.h"

namespace logarix::x87 {
namespace {

constexpr U128 kTopBit = U128{1} << 127;

// A series stops once its terms fall this many bits below its sum: the
// 64-bit results then round from some sixty bits more than they keep.
constexpr int kSeriesBits = 132;

constexpr std::uint64_t High(U128 x) {
  return static_cast<std::uint64_t>(x >> 64);
}
constexpr std::uint64_t Low(U128 x) {
  return static_cast<std::uint64_t>(x);
}

constexpr int LeadingZeros(U128 x) {
  if (High(x) != 0) return __builtin_clzll(High(x));
  return 64 + __builtin_clzll(Low(x));
}

constexpr WideFloat DivideBySmall(const WideFloat& a, std::uint32_t n) {
  if (a.significand == 0) return {};
  const std::uint64_t h = High(a.significand);
  const std::uint64_t q1 = h / n;
  const U128 rest = U128{h % n} << 64 | Low(a.significand);
  const U128 q0 = rest / n;
  const auto remainder = static_cast<std::uint64_t>(rest % n);
  const U128 quotient = U128{q1} << 64 | Low(q0);
  // Bits lost at the top come back from the remainder at the bottom.
  const int shift = LeadingZeros(quotient);
  const std::uint64_t extra = shift == 0 ? 0 : (remainder << shift) / n;
  return {a.negative, a.exponent - shift, quotient << shift | extra};
}

constexpr WideFloat Normalised(bool negative, int exponent, U128 significand) {
  if (significand == 0) return {};
  const int shift = LeadingZeros(significand);
  return {negative, exponent - shift, significand << shift};
}

constexpr bool IsZero(const WideFloat& a) {
  return a.significand == 0;
}

constexpr WideFloat FromInteger(std::int64_t n) {
  const bool negative = n < 0;
  const std::uint64_t magnitude =
      negative ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(n)
               : static_cast<std::uint64_t>(n);
  return Normalised(negative, 127, magnitude);
}

constexpr WideFloat Multiply(const WideFloat& a, const WideFloat& b) {
  if (IsZero(a) || IsZero(b)) return {};
  const std::uint64_t a1 = High(a.significand), a0 = Low(a.significand);
  const std::uint64_t b1 = High(b.significand), b0 = Low(b.significand);
  const U128 low = U128{a0} * b0;
  const U128 middle1 = U128{a1} * b0;
  const U128 middle2 = U128{a0} * b1;
  U128 high = U128{a1} * b1;
  // The 256-bit product as high:lowWord, carried through the middle terms.
  const U128 middle = (low >> 64) + Low(middle1) + Low(middle2);
  const std::uint64_t lowWord1 = Low(middle);
  high += (middle >> 64) + High(middle1) + High(middle2);
  int exponent = a.exponent + b.exponent;
  U128 significand = 0;
  bool roundUp = false;
  if (high & kTopBit) {
    significand = high;
    roundUp = (lowWord1 >> 63) != 0;
    exponent += 1;
  } else {
    significand = high << 1 | (lowWord1 >> 63);
    roundUp = ((lowWord1 >> 62) & 1) != 0;
  }
  if (roundUp && ++significand == 0) {
    significand = kTopBit;
    exponent += 1;
  }
  return {a.negative != b.negative, exponent, significand};
}

constexpr WideFloat Add(const WideFloat& a, const WideFloat& b) {
  if (IsZero(a)) return b;
  if (IsZero(b)) return a;
  const bool aLarger =
      a.exponent > b.exponent || (a.exponent == b.exponent && a.significand >= b.significand);
  const WideFloat& large = aLarger ? a : b;
  const WideFloat& small = aLarger ? b : a;
  const int distance = large.exponent - small.exponent;
  const U128 aligned = distance >= 128 ? 0 : small.significand >> distance;
  if (large.negative == small.negative) {
    const U128 sum = large.significand + aligned;
    if (sum < large.significand)  // carried out of the top
      return {large.negative, large.exponent + 1, (sum >> 1) | kTopBit};
    return {large.negative, large.exponent, sum};
  }
  return Normalised(large.negative, large.exponent, large.significand - aligned);
}

constexpr WideFloat Negated(WideFloat a) {
  a.negative = !a.negative;
  return a;
}

// a / b = a x 1/b, the reciprocal by Newton's iteration r = r (2 - b r)
// from a double's 53 bits: two steps reach the 128.
constexpr WideFloat Divide(const WideFloat& a, const WideFloat& b) {
  if (IsZero(a) || IsZero(b)) return {};
  const WideFloat unit{false, 0, b.significand};  // b scaled into [1, 2)
  const double seed = 0x1p63 / static_cast<double>(High(b.significand));
  const auto bits = BitCast<std::uint64_t>(seed);
  WideFloat r{false, static_cast<int>((bits >> 52) & 0x7FF) - 1023,
              (U128{(bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52)}) << 75};
  const WideFloat two = FromInteger(2);
  for (int step = 0; step < 2; ++step) r = Multiply(r, Add(two, Negated(Multiply(unit, r))));
  r.exponent -= b.exponent;
  r.negative = b.negative;
  return Multiply(a, r);
}

constexpr WideFloat kLn2{false, -1, U128{0xB17217F7D1CF79ABull} << 64 | 0xC9E3B39803F2F6AFull};
constexpr WideFloat kLog2e{false, 0, U128{0xB8AA3B295C17F0BBull} << 64 | 0xBE87FED0691D3E88ull};

// 1/n for the terms of the series, worked out when the program is built.
constexpr std::uint32_t kMostTerms = 96;
constexpr auto kReciprocals = [] {
  std::array<WideFloat, kMostTerms + 1> r{};
  for (std::uint32_t n = 1; n <= kMostTerms; ++n) r[n] = DivideBySmall({false, 0, kTopBit}, n);
  return r;
}();

// The series summed until their terms fall below the sum's last bits:
// slow, for the tables, which the build works out.
constexpr WideFloat SeriesLnRatio(const WideFloat& z) {  // ln((1 + z) / (1 - z)), |z| < 1/2
  const WideFloat z2 = Multiply(z, z);
  WideFloat power = z;
  WideFloat sum = z;
  for (std::uint32_t k = 3; k <= kMostTerms && !IsZero(z); k += 2) {
    power = Multiply(power, z2);
    const WideFloat term = Multiply(power, kReciprocals[k]);
    if (term.exponent < sum.exponent - kSeriesBits) break;
    sum = Add(sum, term);
  }
  if (!IsZero(sum)) sum.exponent += 1;
  return sum;
}

constexpr WideFloat SeriesExpMinusOne(const WideFloat& u) {  // |u| < 1
  WideFloat term = u;
  WideFloat sum = u;
  for (std::uint32_t k = 2; k <= kMostTerms && !IsZero(u); ++k) {
    term = Multiply(Multiply(term, u), kReciprocals[k]);
    if (IsZero(term) || term.exponent < sum.exponent - kSeriesBits) break;
    sum = Add(sum, term);
  }
  return sum;
}

// The fast ways take the argument to within 1/128 of a point of a grid of
// 1/64 and look up the function there.
constexpr int kGrid = 64;
constexpr int kGridShift = 6;

// ln(j/64) for j/64 from 0.69 to 1.43.
constexpr int kLnFirst = 44, kLnLast = 92;
constexpr auto kLnTable = [] {
  std::array<WideFloat, kLnLast - kLnFirst + 1> table{};
  for (int j = kLnFirst; j <= kLnLast; ++j)
    table[j - kLnFirst] = SeriesLnRatio(DivideBySmall(FromInteger(j - kGrid), j + kGrid));
  return table;
}();

// 2^(j/64) - 1 for j from -64 to 64.
constexpr auto kTwoToTable = [] {
  std::array<WideFloat, 2 * kGrid + 1> table{};
  for (int j = -kGrid; j <= kGrid; ++j) {
    WideFloat exponent = Multiply(FromInteger(j), kLn2);
    exponent.exponent -= kGridShift;
    table[j + kGrid] = SeriesExpMinusOne(exponent);
  }
  return table;
}();

// Horner's sums of fixed length for arguments within 2^-7.4 of zero: 10
// terms of atanh, 14 of e^u - 1, all that 130 bits need there.
constexpr int kAtanhTerms = 10;
constexpr int kExpTerms = 14;
constexpr auto kFactorialReciprocals = [] {  // 1/(k + 1)!
  std::array<WideFloat, kExpTerms> table{};
  table[0] = FromInteger(1);
  for (int k = 1; k < kExpTerms; ++k) table[k] = Multiply(table[k - 1], kReciprocals[k + 1]);
  return table;
}();

WideFloat LnRatio(const WideFloat& z) {  // 2 atanh z = 2 z (1 + z^2/3 + z^4/5 + ...)
  if (IsZero(z)) return {};
  const WideFloat z2 = Multiply(z, z);
  WideFloat sum = kReciprocals[2 * kAtanhTerms - 1];
  for (int k = kAtanhTerms - 2; k >= 0; --k) sum = Add(kReciprocals[2 * k + 1], Multiply(z2, sum));
  sum = Multiply(z, sum);
  sum.exponent += 1;
  return sum;
}

WideFloat ExpMinusOne(const WideFloat& u) {  // u (1 + u/2 + u^2/6 + ...)
  if (IsZero(u)) return {};
  WideFloat sum = kFactorialReciprocals[kExpTerms - 1];
  for (int k = kExpTerms - 2; k >= 0; --k) sum = Add(kFactorialReciprocals[k], Multiply(u, sum));
  return Multiply(u, sum);
}

// The nearest point of the grid to x, as j of j/64; x within 2 of zero.
// Below 2^-7, half a step, it is 0 (and the shift below would pass the
// significand's 128 bits).
int NearestGridPoint(const WideFloat& x) {
  if (IsZero(x) || x.exponent < -kGridShift - 1) return 0;
  const int shift = 127 - x.exponent - kGridShift;  // x x 64 as an integer
  const auto twice = static_cast<int>(x.significand >> (shift - 1));
  const int j = (twice + 1) >> 1;
  return x.negative ? -j : j;
}

}  // namespace

WideFloat WideFromInteger(std::int64_t n) {
  return FromInteger(n);
}

WideFloat WideFromParts(bool negative, int exponent, std::uint64_t sig) {
  return Normalised(negative, exponent + 64, sig);
}

WideFloat WideMultiply(const WideFloat& a, const WideFloat& b) {
  return Multiply(a, b);
}

WideFloat WideAdd(const WideFloat& a, const WideFloat& b) {
  return Add(a, b);
}

WideFloat WideLog2e() {
  return kLog2e;
}

// Close to zero, 2 atanh(x / (2 + x)); farther, ln(j/64) + 2 atanh of
// (1 + x - j/64) / (1 + x + j/64).
WideFloat WideLnOnePlus(const WideFloat& x) {
  constexpr int kNearZero = -kGridShift - 1;  // |x| below 1/128
  const WideFloat two = FromInteger(2);
  if (IsZero(x) || x.exponent < kNearZero) return LnRatio(Divide(x, Add(two, x)));
  const WideFloat m = Add(FromInteger(1), x);
  const int j = NearestGridPoint(m);
  if (j < kLnFirst || j > kLnLast) return SeriesLnRatio(Divide(x, Add(two, x)));  // not an x87 case
  WideFloat point = FromInteger(j);
  point.exponent -= kGridShift;
  const WideFloat z = Divide(Add(m, Negated(point)), Add(m, point));
  return Add(kLnTable[j - kLnFirst], LnRatio(z));
}

// 2^(j/64) (2^d - 1) + (2^(j/64) - 1) with x = j/64 + d.
WideFloat WideTwoToXMinusOne(const WideFloat& x) {
  const int j = NearestGridPoint(x);
  if (j < -kGrid || j > kGrid) return SeriesExpMinusOne(Multiply(x, kLn2));  // not an x87 case
  WideFloat point = FromInteger(j);
  point.exponent -= kGridShift;
  const WideFloat rest = ExpMinusOne(Multiply(Add(x, Negated(point)), kLn2));
  if (j == 0) return rest;
  const WideFloat power = kTwoToTable[j + kGrid];  // 2^(j/64) - 1
  return Add(power, Add(rest, Multiply(power, rest)));
}

}  // namespace logarix::x87
