#include "platform/wide_float.h"

namespace logarix::platform::x87 {
namespace {

constexpr U128 kTopBit = U128{1} << 127;

// A series stops once its terms fall this many bits below its sum: the
// 64-bit results then round from some sixty bits more than they keep.
constexpr int kSeriesBits = 132;

std::uint64_t High(U128 x) {
  return static_cast<std::uint64_t>(x >> 64);
}
std::uint64_t Low(U128 x) {
  return static_cast<std::uint64_t>(x);
}

int LeadingZeros(U128 x) {
  if (High(x) != 0) return __builtin_clzll(High(x));
  return 64 + __builtin_clzll(Low(x));
}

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

WideFloat WideDivide(const WideFloat& a, const WideFloat& b) {
  if (IsZero(a) || IsZero(b)) return {};
  U128 remainder = a.significand;
  const U128 divisor = b.significand;
  U128 quotient = 0;
  int exponent = a.exponent - b.exponent;
  int bits = 128;
  if (remainder >= divisor) {
    quotient = 1;
    remainder -= divisor;
    bits = 127;
  } else {
    exponent -= 1;
  }
  for (int i = 0; i < bits; ++i) {
    const bool carry = (remainder & kTopBit) != 0;
    remainder <<= 1;
    quotient <<= 1;
    if (carry || remainder >= divisor) {
      remainder -= divisor;
      quotient |= 1;
    }
  }
  return {a.negative != b.negative, exponent, quotient};
}

WideFloat WideDivide(const WideFloat& a, std::uint32_t n) {
  if (IsZero(a) || n == 0) return {};
  const std::uint64_t h = High(a.significand);
  const std::uint64_t q1 = h / n;
  const U128 rest = U128{h % n} << 64 | Low(a.significand);
  const U128 q0 = rest / n;
  std::uint64_t remainder = static_cast<std::uint64_t>(rest % n);
  const U128 quotient = U128{q1} << 64 | Low(q0);
  // Bits lost at the top come back from the remainder at the bottom.
  const int shift = LeadingZeros(quotient);
  const std::uint64_t extra = shift == 0 ? 0 : (remainder << shift) / n;
  return {a.negative, a.exponent - shift, quotient << shift | extra};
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
  for (std::uint32_t k = 3;; k += 2) {
    power = WideMultiply(power, z2);
    const WideFloat term = WideDivide(power, k);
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
  for (std::uint32_t k = 2;; ++k) {
    term = WideDivide(WideMultiply(term, u), k);
    if (IsZero(term) || term.exponent < sum.exponent - kSeriesBits) break;
    sum = WideAdd(sum, term);
  }
  return sum;
}

}  // namespace logarix::platform::x87
