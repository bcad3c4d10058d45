#include "platform/wide_float.h"

#include <array>

#include "platform/bit_cast.h"

namespace logarix::platform::x87 {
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

// 1/n for the terms of the series, worked out when the program is built.
constexpr std::uint32_t kMostTerms = 96;
constexpr auto kReciprocals = [] {
  std::array<WideFloat, kMostTerms + 1> r{};
  for (std::uint32_t n = 1; n <= kMostTerms; ++n) r[n] = DivideBySmall({false, 0, kTopBit}, n);
  return r;
}();

WideFloat Normalised(bool negative, int exponent, U128 significand) {
  if (significand == 0) return {};
  const int shift = LeadingZeros(significand);
  return {negative, exponent - shift, significand << shift};
}

bool IsZero(const WideFloat& a) {
  return a.significand == 0;
}

}  // namespace

WideFloat WideFromInteger(std::int64_t n) {
  const bool negative = n < 0;
  const std::uint64_t magnitude =
      negative ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(n)
               : static_cast<std::uint64_t>(n);
  return Normalised(negative, 127, magnitude);
}

WideFloat WideFromParts(bool negative, int exponent, std::uint64_t sig) {
  return Normalised(negative, exponent + 64, sig);
}

WideFloat WideMultiply(const WideFloat& a, const WideFloat& b) {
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
  U128 significand;
  bool roundUp;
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

// a / b = a x 1/b, the reciprocal by Newton's iteration r = r (2 - b r)
// from a double's 53 bits: two steps reach the 128.
WideFloat WideDivide(const WideFloat& a, const WideFloat& b) {
  if (IsZero(a) || IsZero(b)) return {};
  const WideFloat unit{false, 0, b.significand};  // b scaled into [1, 2)
  const double seed = 0x1p63 / static_cast<double>(High(b.significand));
  const auto bits = BitCast<std::uint64_t>(seed);
  WideFloat r{false, static_cast<int>((bits >> 52) & 0x7FF) - 1023,
              (U128{(bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52)}) << 75};
  const WideFloat two = WideFromInteger(2);
  for (int step = 0; step < 2; ++step)
    r = WideMultiply(r, WideAdd(two, WideNegate(WideMultiply(unit, r))));
  r.exponent -= b.exponent;
  r.negative = b.negative;
  return WideMultiply(a, r);
}

WideFloat WideDivide(const WideFloat& a, std::uint32_t n) {
  if (IsZero(a) || n == 0) return {};
  return DivideBySmall(a, n);
}

WideFloat WideAdd(const WideFloat& a, const WideFloat& b) {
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

WideFloat WideLn2() {
  return {false, -1, U128{0xB17217F7D1CF79ABull} << 64 | 0xC9E3B39803F2F6AFull};
}

WideFloat WideLog2e() {
  return {false, 0, U128{0xB8AA3B295C17F0BBull} << 64 | 0xBE87FED0691D3E88ull};
}

WideFloat WideLnRatio(const WideFloat& z) {
  if (IsZero(z)) return {};
  const WideFloat z2 = WideMultiply(z, z);
  WideFloat power = z;
  WideFloat sum = z;
  for (std::uint32_t k = 3; k <= kMostTerms; k += 2) {
    power = WideMultiply(power, z2);
    const WideFloat term = WideMultiply(power, kReciprocals[k]);
    if (term.exponent < sum.exponent - kSeriesBits) break;
    sum = WideAdd(sum, term);
  }
  sum.exponent += 1;
  return sum;
}

WideFloat WideExpMinusOne(const WideFloat& u) {
  if (IsZero(u)) return {};
  WideFloat term = u;
  WideFloat sum = u;
  for (std::uint32_t k = 2; k <= kMostTerms; ++k) {
    term = WideMultiply(WideMultiply(term, u), kReciprocals[k]);
    if (IsZero(term) || term.exponent < sum.exponent - kSeriesBits) break;
    sum = WideAdd(sum, term);
  }
  return sum;
}

}  // namespace logarix::platform::x87
