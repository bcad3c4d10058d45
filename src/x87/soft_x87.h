#pragma once
// The PC's x87 floating-point unit in software, for machines without one
// (WebAssembly): the 80-bit extended format, its arithmetic rounded to
// nearest at 64 bits as the unit does at full precision, its exception
// flags, and the instructions with which the C library computes logl and
// expl on the PC. Results are bit for bit those of the hardware.

#include <bit>

#include <cstdint>
#include "x87/bit_cast.h"

namespace logarix::x87 {

// An 80-bit register: a 64-bit significand with an explicit integer bit,
// the sign and a 15-bit exponent biased by 16383.
struct Float80 {
  std::uint64_t significand = 0;
  std::uint16_t signExponent = 0;
  friend constexpr bool operator==(Float80, Float80) = default;
};

inline constexpr int kExponentBias = 16383;
inline constexpr std::uint16_t kExponentMask = 0x7FFF;
inline constexpr std::uint16_t kSignBit = 0x8000;
inline constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

// The exception flags of the status word.
inline constexpr unsigned kInvalid = 0x01, kZeroDivide = 0x04, kOverflow = 0x08, kUnderflow = 0x10,
                          kPrecision = 0x20;

// Flags raised since they were last cleared, as in the status word, and
// those that trap, as the control word leaves them unmasked.
inline unsigned Status = 0;
inline unsigned Unmasked = 0;

// Loads, all exact.
constexpr Float80 FromInteger(std::int64_t value) {
  if (value == 0) return {};
  const bool negative = value < 0;
  std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  const int shift = std::countl_zero(magnitude);
  magnitude <<= shift;
  return {magnitude,
          static_cast<std::uint16_t>((negative ? kSignBit : 0) | (63 - shift + kExponentBias))};
}

constexpr Float80 FromDouble(double value) {
  const auto bits = BitCast<std::uint64_t>(value);
  const std::uint16_t sign = (bits >> 63) != 0 ? kSignBit : 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0x7FF)
    return {kIntegerBit | (fraction << 11), static_cast<std::uint16_t>(sign | kExponentMask)};
  if (biased == 0) {
    if (fraction == 0) return {0, sign};
    const int shift = std::countl_zero(fraction);
    return {fraction << shift, static_cast<std::uint16_t>(sign | (kExponentBias - 1011 - shift))};
  }
  return {kIntegerBit | (fraction << 11),
          static_cast<std::uint16_t>(sign | (biased - 1023 + kExponentBias))};
}

// A constant written as a long double literal, rounded to 64 bits where the
// compiler's long double has more (binary128 in WebAssembly); finite.
constexpr Float80 FromLongDouble(long double value) {
  if (value == 0) return {};
  const std::uint16_t sign = value < 0 ? kSignBit : 0;
  if (value < 0) value = -value;
  int exponent = 0;
  while (value >= 2) {
    value /= 2;
    ++exponent;
  }
  while (value < 1) {
    value *= 2;
    --exponent;
  }
  const long double scaled = value * 0x1p63L;
  auto significand = static_cast<std::uint64_t>(scaled);
  const long double rest = scaled - static_cast<long double>(significand);
  if (rest > 0.5L || (rest == 0.5L && (significand & 1))) {
    if (++significand == 0) {
      significand = kIntegerBit;
      ++exponent;
    }
  }
  return {significand, static_cast<std::uint16_t>(sign | (exponent + kExponentBias))};
}

constexpr Float80 FromBits(std::uint16_t signExponent, std::uint64_t significand) {
  return {significand, signExponent};
}

double ToDouble(Float80 value);         // FST to a 64-bit double, rounded to nearest
std::int32_t ToInteger(Float80 value);  // truncated toward zero; out of range: invalid

Float80 Add(Float80 a, Float80 b);
Float80 Subtract(Float80 a, Float80 b);
Float80 Multiply(Float80 a, Float80 b);
Float80 Divide(Float80 a, Float80 b);
Float80 SquareRoot(Float80 a);
Float80 Negate(Float80 a);
Float80 Absolute(Float80 a);

// -1, 0 or 1, or 2 when unordered; a NaN raises invalid, as FCOM does.
int Compare(Float80 a, Float80 b);

bool IsNaN(Float80 a);
bool IsInfinity(Float80 a);

// The instructions of the library's logarithm and exponential.
Float80 RoundToInteger(Float80 a);            // FRNDINT, to nearest
Float80 Scale(Float80 a, Float80 by);         // FSCALE: a x 2^trunc(by)
Float80 TwoToXMinusOne(Float80 x);            // F2XM1, |x| <= 1
Float80 YLog2X(Float80 x, Float80 y);         // FYL2X: y log2 x
Float80 YLog2XPlusOne(Float80 x, Float80 y);  // FYL2XP1: y log2 (x + 1), |x| < 0.29

// logl and expl of the C library on the PC (glibc's x87 code, step for
// step), their transcendental steps the quick way where that decides them
// (quick_steps.h).
Float80 Log(Float80 x);
Float80 Exp(Float80 x);

// The same with every step the long way: what the quick ones must equal.
Float80 LogLongWay(Float80 x);
Float80 ExpLongWay(Float80 x);

}  // namespace logarix::x87
