// logl and expl as the PC's C library (glibc on x86-64) computes them with
// the x87, instruction for instruction, so that every rounding is the same.

#include "x87/soft_x87.h"

#include "x87/quick_steps.h"

namespace logarix::x87 {
namespace {

// FLDLN2 and FLDL2E, rounded to nearest.
constexpr Float80 kLn2{0xB17217F7D1CF79ACull, 0x3FFE};
constexpr Float80 kLog2e{0xB8AA3B295C17F0BCull, 0x3FFF};
// log2 e split: a short head whose product with an integer is exact, and
// the rest.
constexpr Float80 kLog2eHead{0xB8AA000000000000ull, 0x3FFF};
constexpr Float80 kLog2eTail{0xECA5705FC2EEFA20ull, 0x3FED};
// Arguments from 2^15 on are replaced by +-2^15, which overflows or
// underflows the same; below 2^-67 the result is 1 + x.
constexpr std::uint16_t kExpHugeExponent = 0x400D;
constexpr std::uint16_t kExpTinyExponent = 0x3FBC;
constexpr Float80 kTwoTo15{kIntegerBit, 0x400E};
constexpr Float80 kSmallestNormal{kIntegerBit, 0x0001};
// Near 1 the logarithm is taken of x - 1 with FYL2XP1.
constexpr double kLogNearOne = 0.29;

}  // namespace

Float80 LogLongWay(Float80 x) {
  if (IsNaN(x)) return Add(x, x);
  const Float80 zero = FromInteger(0);
  const int sign = Compare(x, zero);
  // The wrapper's domain errors, raised as exceptions: log 0 divides by
  // zero, the log of a negative number is invalid.
  if (sign == 0) {
    Status |= kZeroDivide;
    return Negate(FromBits(kExponentMask, kIntegerBit));
  }
  if (sign < 0) {
    Status |= kInvalid;
    return FromBits(kSignBit | kExponentMask, kIntegerBit | kIntegerBit >> 1);
  }
  const Float80 minusOne = Subtract(x, FromInteger(1));
  if (Compare(Absolute(minusOne), FromDouble(kLogNearOne)) > 0) return YLog2X(x, kLn2);
  return YLog2XPlusOne(minusOne, kLn2);
}

// Both steps give ln 2 x log2 x (x - 1 is exact where FYL2XP1 takes it),
// and a quick result is inexact, as the long way's always is there: the
// subtraction and comparisons of the sequence change no other flag.
Float80 Log(Float80 x) {
  if (const auto quick = QuickLn2Log2(x)) {
    Status |= kPrecision;
    return *quick;
  }
  return LogLongWay(x);
}

namespace {

template <Float80 (*TwoToXMinusOneStep)(Float80)>
Float80 ExpWith(Float80 x) {
  const std::uint16_t exponent = x.signExponent & kExponentMask;
  if (exponent > kExpHugeExponent) {
    if (IsNaN(x)) return Add(x, x);
    const bool negative = (x.signExponent & kSignBit) != 0;
    if (IsInfinity(x)) return negative ? FromInteger(0) : x;
    x = negative ? Negate(kTwoTo15) : kTwoTo15;
  } else if (exponent < kExpTinyExponent) {
    return Add(FromInteger(1), x);
  }
  const Float80 i = RoundToInteger(Multiply(kLog2e, x));
  const Float80 xi = RoundToInteger(x);
  // f = x log2 e - i, with log2 e in two parts.
  Float80 f = Subtract(Multiply(kLog2eHead, xi), i);
  f = Add(f, Multiply(kLog2eHead, Subtract(x, xi)));
  f = Add(f, Multiply(kLog2eTail, x));
  const Float80 result = Scale(Add(TwoToXMinusOneStep(f), FromInteger(1)), i);
  // A denormal result raises underflow, as the library makes sure.
  if (Compare(result, kSmallestNormal) < 0) Multiply(result, result);
  return result;
}

Float80 QuickOrLongTwoToXMinusOne(Float80 f) {
  if (const auto quick = QuickTwoToXMinusOne(f)) {
    Status |= kPrecision;
    return *quick;
  }
  return TwoToXMinusOne(f);
}

}  // namespace

Float80 Exp(Float80 x) {
  return ExpWith<QuickOrLongTwoToXMinusOne>(x);
}

Float80 ExpLongWay(Float80 x) {
  return ExpWith<TwoToXMinusOne>(x);
}

}  // namespace logarix::x87
