#include "x87/soft_x87.h"

#include "x87/bit_cast.h"
#include "x87/wide_float.h"

namespace logarix::x87 {
namespace {

enum class Kind { Zero, Finite, Infinity, NaN };

// A register taken apart: value = significand x 2^(exponent - 63), the
// significand's top bit set for finite values (denormals are normalised).
struct Unpacked {
  Kind kind = Kind::Zero;
  bool negative = false;
  int exponent = 0;
  std::uint64_t significand = 0;
};

constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
constexpr int kMaxBiased = kExponentMask;

// The "real indefinite" NaN the unit makes of an invalid operation.
constexpr Float80 kIndefinite{kIntegerBit | kQuietBit, kSignBit | kExponentMask};

Unpacked Unpack(Float80 a) {
  Unpacked u;
  u.negative = (a.signExponent & kSignBit) != 0;
  const int biased = a.signExponent & kExponentMask;
  u.significand = a.significand;
  if (biased == kMaxBiased) {
    u.kind = (a.significand << 1) == 0 ? Kind::Infinity : Kind::NaN;
    return u;
  }
  if (a.significand == 0) return u;
  u.kind = Kind::Finite;
  if (biased == 0) {
    const int shift = __builtin_clzll(a.significand);
    u.significand <<= shift;
    u.exponent = 1 - kExponentBias - shift;
  } else {
    u.exponent = biased - kExponentBias;
  }
  return u;
}

Float80 Pack(bool negative, int biased, std::uint64_t significand) {
  return {significand,
          static_cast<std::uint16_t>((negative ? kSignBit : 0) | static_cast<unsigned>(biased))};
}

Float80 Zero(bool negative) {
  return Pack(negative, 0, 0);
}
Float80 Infinity(bool negative) {
  return Pack(negative, kMaxBiased, kIntegerBit);
}

Float80 Invalid() {
  Status |= kInvalid;
  return kIndefinite;
}

// A NaN operand passed on, made quiet; a signalling one is invalid.
Float80 PropagateNaN(Float80 a, Float80 b) {
  const bool aNaN = Unpack(a).kind == Kind::NaN;
  const Float80 nan = aNaN ? a : b;
  const Float80 other = aNaN ? b : a;
  if ((nan.significand & kQuietBit) == 0 ||
      (Unpack(other).kind == Kind::NaN && (other.significand & kQuietBit) == 0))
    Status |= kInvalid;
  return {nan.significand | kQuietBit, nan.signExponent};
}

// Rounds significand:extra to 64 bits, to nearest with ties to even, and
// packs it; value = significand.extra x 2^(exponent - 63), the top bit of
// significand set.
Float80 RoundPack(bool negative, int exponent, std::uint64_t significand, std::uint64_t extra) {
  int biased = exponent + kExponentBias;
  if (biased >= kMaxBiased) {
    Status |= kOverflow | kPrecision;
    return Infinity(negative);
  }
  bool tiny = false;
  if (biased <= 0) {
    tiny = true;
    const int shift = 1 - biased;
    const U128 both = U128{significand} << 64 | extra;
    U128 shifted = 0;
    bool lost = false;
    if (shift < 128) {
      shifted = both >> shift;
      lost = (both << (128 - shift)) != 0;
    } else {
      lost = both != 0;
    }
    significand = static_cast<std::uint64_t>(shifted >> 64);
    extra = static_cast<std::uint64_t>(shifted) | (lost ? 1 : 0);
    biased = 0;
  }
  if (extra != 0) {
    Status |= kPrecision;
    if (tiny) Status |= kUnderflow;
  }
  if (extra > kHalf || (extra == kHalf && (significand & 1))) {
    if (++significand == 0) {
      significand = kIntegerBit;
      if (++biased >= kMaxBiased) {
        Status |= kOverflow | kPrecision;
        return Infinity(negative);
      }
    } else if (biased == 0 && (significand & kIntegerBit)) {
      biased = 1;  // a denormal rounded up to the smallest normal
    }
  }
  return Pack(negative, biased, significand);
}

int LeadingZeros(U128 x) {
  const auto high = static_cast<std::uint64_t>(x >> 64);
  return high != 0 ? __builtin_clzll(high) : 64 + __builtin_clzll(static_cast<std::uint64_t>(x));
}

// A 128-bit significand, value = wide x 2^(exponent - 127), rounded.
Float80 RoundPackWide(bool negative, int exponent, U128 wide) {
  if (wide == 0) return Zero(negative);
  const int shift = LeadingZeros(wide);
  wide <<= shift;
  return RoundPack(negative, exponent - shift, static_cast<std::uint64_t>(wide >> 64),
                   static_cast<std::uint64_t>(wide));
}

Float80 FromWide(const WideFloat& w) {
  return RoundPackWide(w.negative, w.exponent, w.significand);
}

WideFloat ToWide(const Unpacked& u) {
  return WideFromParts(u.negative, u.exponent, u.significand);
}

// A magnitude sum or difference of finite values, |a| >= |b|.
Float80 AddMagnitudes(const Unpacked& a, const Unpacked& b, bool subtract) {
  // Two spare bits at the top, the bits shifted out of b kept as a sticky
  // last bit: enough to round both sums and differences correctly.
  const U128 large = U128{a.significand} << 62;
  const int distance = a.exponent - b.exponent;
  U128 small = U128{b.significand} << 62;
  if (distance >= 128) {
    small = 1;
  } else if (distance > 0) {
    const bool lost = (small << (128 - distance)) != 0;
    small = (small >> distance) | (lost ? 1 : 0);
  }
  const U128 result = subtract ? large - small : large + small;
  if (result == 0) return Zero(false);  // an exact zero difference is +0 when rounding to nearest
  return RoundPackWide(a.negative, a.exponent + 2, result);
}

bool MagnitudeBelow(const Unpacked& a, const Unpacked& b) {
  return a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand);
}

Float80 AddSigned(Float80 fa, Float80 fb, bool negateB) {
  Unpacked a = Unpack(fa), b = Unpack(fb);
  if (negateB) b.negative = !b.negative;
  if (a.kind == Kind::NaN || b.kind == Kind::NaN) return PropagateNaN(fa, fb);
  if (a.kind == Kind::Infinity || b.kind == Kind::Infinity) {
    if (a.kind == Kind::Infinity && b.kind == Kind::Infinity && a.negative != b.negative)
      return Invalid();
    return Infinity(a.kind == Kind::Infinity ? a.negative : b.negative);
  }
  if (a.kind == Kind::Zero && b.kind == Kind::Zero) return Zero(a.negative && b.negative);
  if (b.kind == Kind::Zero) return fa;
  if (a.kind == Kind::Zero) return negateB ? Negate(fb) : fb;
  const bool subtract = a.negative != b.negative;
  return MagnitudeBelow(a, b) ? AddMagnitudes(b, a, subtract) : AddMagnitudes(a, b, subtract);
}

}  // namespace

double ToDouble(Float80 value) {
  const Unpacked u = Unpack(value);
  const std::uint64_t sign = u.negative ? std::uint64_t{1} << 63 : 0;
  switch (u.kind) {
    case Kind::Zero:
      return BitCast<double>(sign);
    case Kind::Infinity:
      return BitCast<double>(sign | 0x7FF0000000000000ull);
    case Kind::NaN:
      if ((u.significand & kQuietBit) == 0) Status |= kInvalid;
      return BitCast<double>(sign | 0x7FF8000000000000ull | ((u.significand << 1) >> 12));
    case Kind::Finite:
      break;
  }
  int biased = u.exponent + 1023;
  // The bits below the double's 53 (more for a denormal), the first of
  // them at the top of rest; far below the smallest denormal only a sticky
  // bit is left.
  int drop = 11;
  if (biased <= 0) drop += 1 - biased;
  std::uint64_t kept = 0;
  std::uint64_t rest = 1;
  if (drop < 64) {
    kept = u.significand >> drop;
    rest = u.significand << (64 - drop);
  } else if (drop == 64) {
    rest = u.significand;
  }
  if (biased <= 0) biased = 0;
  if (rest != 0) {
    Status |= kPrecision;
    if (biased == 0) Status |= kUnderflow;
  }
  if (rest > kHalf || (rest == kHalf && (kept & 1))) ++kept;
  if (biased == 0) {
    // A denormal, or the smallest normal when the rounding carried into
    // the hidden bit: the bits are the double's as they stand.
    return BitCast<double>(sign | kept);
  }
  if (kept >> 53) {  // rounded up to the next power of two
    kept >>= 1;
    ++biased;
  }
  if (biased >= 0x7FF) {
    Status |= kOverflow | kPrecision;
    return BitCast<double>(sign | 0x7FF0000000000000ull);
  }
  return BitCast<double>(sign | static_cast<std::uint64_t>(biased) << 52 |
                         (kept & ((std::uint64_t{1} << 52) - 1)));
}

std::int32_t ToInteger(Float80 value) {
  constexpr std::int32_t kIndefiniteInteger = INT32_MIN;
  const Unpacked u = Unpack(value);
  if (u.kind == Kind::Zero) return 0;
  if (u.kind != Kind::Finite || u.exponent > 31) {
    Status |= kInvalid;
    return kIndefiniteInteger;
  }
  if (u.exponent < 0) {
    Status |= kPrecision;
    return 0;
  }
  const std::uint64_t magnitude = u.significand >> (63 - u.exponent);
  if (magnitude << (63 - u.exponent) != u.significand) Status |= kPrecision;
  if (magnitude > (u.negative ? 0x80000000ull : 0x7FFFFFFFull)) {
    Status |= kInvalid;
    return kIndefiniteInteger;
  }
  return u.negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                    : static_cast<std::int32_t>(magnitude);
}

Float80 Add(Float80 a, Float80 b) {
  return AddSigned(a, b, false);
}

Float80 Subtract(Float80 a, Float80 b) {
  return AddSigned(a, b, true);
}

Float80 Multiply(Float80 fa, Float80 fb) {
  const Unpacked a = Unpack(fa), b = Unpack(fb);
  const bool negative = a.negative != b.negative;
  if (a.kind == Kind::NaN || b.kind == Kind::NaN) return PropagateNaN(fa, fb);
  if (a.kind == Kind::Infinity || b.kind == Kind::Infinity) {
    if (a.kind == Kind::Zero || b.kind == Kind::Zero) return Invalid();
    return Infinity(negative);
  }
  if (a.kind == Kind::Zero || b.kind == Kind::Zero) return Zero(negative);
  const U128 product = U128{a.significand} * b.significand;
  return RoundPackWide(negative, a.exponent + b.exponent + 1, product);
}

Float80 Divide(Float80 fa, Float80 fb) {
  const Unpacked a = Unpack(fa), b = Unpack(fb);
  const bool negative = a.negative != b.negative;
  if (a.kind == Kind::NaN || b.kind == Kind::NaN) return PropagateNaN(fa, fb);
  if (a.kind == Kind::Infinity) {
    if (b.kind == Kind::Infinity) return Invalid();
    return Infinity(negative);
  }
  if (b.kind == Kind::Infinity) return Zero(negative);
  if (b.kind == Kind::Zero) {
    if (a.kind == Kind::Zero) return Invalid();
    Status |= kZeroDivide;
    return Infinity(negative);
  }
  if (a.kind == Kind::Zero) return Zero(negative);
  const U128 numerator = U128{a.significand} << 64;
  U128 quotient = numerator / b.significand;
  U128 remainder = numerator % b.significand;
  int exponent = a.exponent - b.exponent;
  if ((quotient >> 64) == 0) {
    // One more quotient bit, so that 65 stand before the remainder.
    remainder <<= 1;
    quotient <<= 1;
    if (remainder >= b.significand) {
      remainder -= b.significand;
      quotient |= 1;
    }
    exponent -= 1;
  }
  const std::uint64_t sticky = remainder != 0 ? 1 : 0;
  const auto significand = static_cast<std::uint64_t>(quotient >> 1);
  const std::uint64_t extra = (static_cast<std::uint64_t>(quotient & 1) << 63) | sticky;
  return RoundPack(negative, exponent, significand, extra);
}

Float80 SquareRoot(Float80 fa) {
  const Unpacked a = Unpack(fa);
  if (a.kind == Kind::NaN) return PropagateNaN(fa, fa);
  if (a.kind == Kind::Zero) return fa;
  if (a.negative) return Invalid();
  if (a.kind == Kind::Infinity) return fa;
  // root of significand x 2^shift, the shift making the exponent even.
  const int shift = (a.exponent & 1) != 0 ? 64 : 63;
  U128 radicand = U128{a.significand} << shift;
  U128 remainder = 0;
  U128 root = 0;
  for (int i = 0; i < 64; ++i) {
    remainder = remainder << 2 | (radicand >> 126);
    radicand <<= 2;
    root <<= 1;
    const U128 trial = root << 1 | 1;
    if (remainder >= trial) {
      remainder -= trial;
      root |= 1;
    }
  }
  // The root lies above root + 1/2 exactly when the remainder exceeds the
  // root; it is never exactly halfway.
  const std::uint64_t extra = remainder > root ? kHalf | 1 : (remainder != 0 ? 1 : 0);
  const int exponent = 63 + (a.exponent - 63 - shift) / 2;
  return RoundPack(false, exponent, static_cast<std::uint64_t>(root), extra);
}

Float80 Negate(Float80 a) {
  a.signExponent ^= kSignBit;
  return a;
}

Float80 Absolute(Float80 a) {
  a.signExponent &= static_cast<std::uint16_t>(~kSignBit);
  return a;
}

bool IsNaN(Float80 a) {
  return Unpack(a).kind == Kind::NaN;
}

bool IsInfinity(Float80 a) {
  return Unpack(a).kind == Kind::Infinity;
}

int Compare(Float80 fa, Float80 fb) {
  const Unpacked a = Unpack(fa), b = Unpack(fb);
  if (a.kind == Kind::NaN || b.kind == Kind::NaN) {
    Status |= kInvalid;
    return 2;
  }
  if (a.kind == Kind::Zero && b.kind == Kind::Zero) return 0;
  if (a.kind == Kind::Zero) return b.negative ? 1 : -1;
  if (b.kind == Kind::Zero) return a.negative ? -1 : 1;
  if (a.negative != b.negative) return a.negative ? -1 : 1;
  int magnitude = 0;
  if (a.kind == Kind::Infinity || b.kind == Kind::Infinity) {
    magnitude = a.kind == b.kind ? 0 : (a.kind == Kind::Infinity ? 1 : -1);
  } else if (MagnitudeBelow(a, b)) {
    magnitude = -1;
  } else if (MagnitudeBelow(b, a)) {
    magnitude = 1;
  }
  return a.negative ? -magnitude : magnitude;
}

Float80 RoundToInteger(Float80 fa) {
  const Unpacked a = Unpack(fa);
  if (a.kind == Kind::NaN) return PropagateNaN(fa, fa);
  if (a.kind != Kind::Finite || a.exponent >= 63) return fa;
  // Below 1/2 in magnitude only a zero is near; halves go to even.
  if (a.exponent < -1) {
    Status |= kPrecision;
    return Zero(a.negative);
  }
  const int fractionBits = 63 - a.exponent;
  const U128 wide = U128{a.significand} << 64 >> fractionBits;
  auto integer = static_cast<std::uint64_t>(wide >> 64);
  const auto fraction = static_cast<std::uint64_t>(wide);
  if (fraction != 0) Status |= kPrecision;
  if (fraction > kHalf || (fraction == kHalf && (integer & 1))) ++integer;
  if (integer == 0) return Zero(a.negative);
  const Float80 magnitude = FromInteger(static_cast<std::int64_t>(integer));
  return a.negative ? Negate(magnitude) : magnitude;
}

Float80 Scale(Float80 fa, Float80 by) {
  const Unpacked a = Unpack(fa);
  if (a.kind == Kind::NaN || IsNaN(by)) return PropagateNaN(fa, by);
  if (a.kind != Kind::Finite) return fa;
  const Unpacked n = Unpack(by);
  constexpr int kFarOut = 70000;  // beyond any exponent, either way
  int steps = 0;
  if (n.kind == Kind::Finite && n.exponent >= 0) {
    steps = n.exponent > 16 ? kFarOut : static_cast<int>(n.significand >> (63 - n.exponent));
    if (n.negative) steps = -steps;
  }
  return RoundPack(a.negative, a.exponent + steps, a.significand, 0);
}

Float80 TwoToXMinusOne(Float80 fx) {
  const Unpacked x = Unpack(fx);
  if (x.kind == Kind::NaN) return PropagateNaN(fx, fx);
  if (x.kind == Kind::Zero) return fx;
  if (x.kind == Kind::Infinity) return x.negative ? FromInteger(-1) : fx;
  return FromWide(WideTwoToXMinusOne(ToWide(x)));
}

Float80 YLog2X(Float80 fx, Float80 fy) {
  const Unpacked x = Unpack(fx), y = Unpack(fy);
  if (x.kind == Kind::NaN || y.kind == Kind::NaN) return PropagateNaN(fx, fy);
  if (x.negative && x.kind != Kind::Zero) return Invalid();
  if (x.kind == Kind::Zero) {
    if (y.kind == Kind::Zero) return Invalid();
    Status |= kZeroDivide;
    return Infinity(!y.negative);
  }
  if (x.kind == Kind::Infinity) {
    if (y.kind == Kind::Zero) return Invalid();
    return Infinity(y.negative);
  }
  // x = m 2^e with m within [1/sqrt 2, sqrt 2): log2 x = e + ln m / ln 2.
  constexpr std::uint64_t kSqrt2 = 0xB504F333F9DE6484ull;  // sqrt 2 x 2^63, rounded up
  int e = x.exponent;
  int mantissaExponent = 0;
  if (x.significand > kSqrt2) {
    e += 1;
    mantissaExponent = -1;
  }
  const WideFloat m = WideFromParts(false, mantissaExponent, x.significand);
  const WideFloat lnM = WideLnOnePlus(WideAdd(m, WideFromInteger(-1)));
  const WideFloat log2x = WideAdd(WideFromInteger(e), WideMultiply(lnM, WideLog2e()));
  if (log2x.significand == 0) return Zero(y.negative);
  if (y.kind == Kind::Infinity) return Infinity(y.negative != log2x.negative);
  if (y.kind == Kind::Zero) return Zero(y.negative != log2x.negative);
  return FromWide(WideMultiply(log2x, ToWide(y)));
}

Float80 YLog2XPlusOne(Float80 fx, Float80 fy) {
  const Unpacked x = Unpack(fx), y = Unpack(fy);
  if (x.kind == Kind::NaN || y.kind == Kind::NaN) return PropagateNaN(fx, fy);
  if (x.kind == Kind::Zero || y.kind == Kind::Zero) {
    if (x.kind == Kind::Infinity || y.kind == Kind::Infinity) return Invalid();
    return Zero(x.negative != y.negative);
  }
  const WideFloat log2x = WideMultiply(WideLnOnePlus(ToWide(x)), WideLog2e());
  if (y.kind == Kind::Infinity) return Infinity(y.negative != log2x.negative);
  return FromWide(WideMultiply(log2x, ToWide(y)));
}

}  // namespace logarix::x87
