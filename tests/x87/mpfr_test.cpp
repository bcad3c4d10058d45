// The software x87 against GNU MPFR, an independent reference: over random
// arguments of every range, each step that the unit rounds correctly
// (FYL2X, FYL2XP1, F2XM1) equals MPFR's value rounded to the 64-bit
// significand, and the library's whole logarithm and exponential stay
// within one unit in the last place of the 80-bit format of MPFR's value.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "x87/long_double.h"
#include "x87/quick_steps.h"
#include "x87/soft_x87.h"

namespace logarix::x87 {
namespace {

// Enough that rounding MPFR's value once more to 64 bits cannot go astray:
// no result here lies that near a rounding boundary without being one.
constexpr mpfr_prec_t kWide = 320;
constexpr mpfr_prec_t kRegister = 64;
constexpr int kLowestNormal = 1 - kExponentBias;  // of an 80-bit value 1.f x 2^e
constexpr int kHighestNormal = kExponentBias;
constexpr Float80 kLn2{0xB17217F7D1CF79ACull, 0x3FFE};  // FLDLN2, the y of logl's step

// An MPFR number that frees itself.
struct Number {
  mpfr_t value;
  explicit Number(mpfr_prec_t precision) { mpfr_init2(value, precision); }
  ~Number() { mpfr_clear(value); }
  Number(const Number&) = delete;
  Number& operator=(const Number&) = delete;
  operator mpfr_ptr() { return value; }
};

std::string Hex(Float80 x) {
  char text[32];
  std::snprintf(text, sizeof text, "%04x:%016llx", x.signExponent,
                static_cast<unsigned long long>(x.significand));
  return text;
}

// The register's value, exactly.
void Set(mpfr_ptr to, Float80 x) {
  const int biased = x.signExponent & kExponentMask;
  const int exponent = (biased == 0 ? 1 : biased) - kExponentBias - 63;
  mpfr_set_uj_2exp(to, x.significand, exponent, MPFR_RNDN);
  if (x.signExponent & kSignBit) mpfr_neg(to, to, MPFR_RNDN);
}

// A wide value rounded to the register's 64 bits; false where that is no
// normal 80-bit number (the rounding of denormals is not at issue here).
bool Rounded(mpfr_ptr wide, mpfr_ptr rounded) {
  mpfr_set(rounded, wide, MPFR_RNDN);
  if (mpfr_zero_p(rounded)) return true;
  const long exponent = mpfr_get_exp(rounded) - 1;  // as in 1.f x 2^e
  return exponent >= kLowestNormal && exponent <= kHighestNormal;
}

// Whether the register holds exactly the rounded value, the sign of a zero
// too.
bool Holds(Float80 x, mpfr_ptr rounded) {
  Number value(kRegister);
  Set(value, x);
  return mpfr_equal_p(value, rounded) && mpfr_signbit(value) == mpfr_signbit(rounded);
}

// A normal or zero value of the register's precision, as the register
// holds it.
Float80 ToRegister(mpfr_ptr rounded) {
  if (mpfr_zero_p(rounded)) return FromBits(mpfr_signbit(rounded) ? kSignBit : 0, 0);
  Number significand(kRegister);
  const long exponent = mpfr_get_exp(rounded);  // rounded = 0.1f x 2^exponent
  mpfr_abs(significand, rounded, MPFR_RNDN);
  mpfr_mul_2si(significand, significand, kRegister - exponent, MPFR_RNDN);
  const auto biased = static_cast<std::uint16_t>(exponent - 1 + kExponentBias);
  return FromBits(static_cast<std::uint16_t>((mpfr_signbit(rounded) ? kSignBit : 0) | biased),
                  mpfr_get_uj(significand, MPFR_RNDN));
}

// The place of a finite value among all the register's values, in order.
__int128 Step(Float80 x) {
  const __int128 magnitude =
      static_cast<__int128>(x.signExponent & kExponentMask) << 63 | (x.significand & ~kIntegerBit);
  return x.signExponent & kSignBit ? -magnitude : magnitude;
}

Float80 Make(bool negative, int exponent, std::uint64_t significand) {
  return {significand,
          static_cast<std::uint16_t>((negative ? kSignBit : 0) | (exponent + kExponentBias))};
}

// Random significands at exponents from lowest to highest, half of them
// over the whole span and half over the part of it from -70 to 70, where
// the conversions' values lie.
std::vector<Float80> Arguments(std::mt19937_64& random, int count, int lowest, int highest,
                               bool negatives) {
  std::vector<Float80> x;
  for (int i = 0; i < count; ++i) {
    const int low = i % 2 ? std::max(lowest, -70) : lowest;
    const int high = i % 2 ? std::min(highest, 70) : highest;
    const int exponent = low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1));
    x.push_back(Make(negatives && (random() & 1), exponent, random() | kIntegerBit));
  }
  return x;
}

// 1 + u and 1 - u, u at every scale.
void AddNearOne(std::mt19937_64& random, int count, std::vector<Float80>& x) {
  for (int i = 0; i < count; ++i) {
    const std::uint64_t d = (random() >> (random() % 63)) | 1;
    if (d >= kIntegerBit) continue;
    x.push_back(i % 2 ? Make(false, 0, kIntegerBit + d) : Make(false, -1, 0 - d));
  }
}

void AddSubnormals(std::mt19937_64& random, int count, std::vector<Float80>& x) {
  for (int i = 0; i < count; ++i)
    x.push_back(Make(false, -kExponentBias, (random() >> (1 + random() % 63)) | 1));
}

// The first few of the arguments that fail, named.
struct Failures {
  int count = 0;
  std::string first;
  void Add(const std::string& what) {
    if (count++ < 5) first += what + "\n";
  }
};

// FYL2X or FYL2XP1 against y times MPFR's log2 x or log2 (1 + x), rounded
// once, for logl's own y and for y of every size whose product stays
// normal; and the quick way of logl's step where it is given. Returns how
// many arguments were checked.
using Log2 = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
int ExpectCorrectlyRounded(const char* name, const std::vector<Float80>& xs,
                           Float80 (*step)(Float80, Float80), Log2 log2,
                           std::optional<Float80> (*quick)(Float80) = nullptr) {
  std::mt19937_64 random(7);
  Number wideX(kRegister), wideY(kRegister), log(kWide), product(kWide + kRegister),
      rounded(kRegister);
  Failures failures;
  int checked = 0;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const Float80 y =
        i % 2 ? kLn2
              : Make(random() & 1, static_cast<int>(random() % 121) - 60, random() | kIntegerBit);
    Set(wideX, xs[i]);
    Set(wideY, y);
    log2(log, wideX, MPFR_RNDN);
    mpfr_mul(product, log, wideY, MPFR_RNDN);
    if (!Rounded(product, rounded)) continue;  // a tiny result times a tiny y
    ++checked;
    const Float80 result = step(xs[i], y);
    if (!Holds(result, rounded))
      failures.Add(std::string(name) + " " + Hex(xs[i]) + ", " + Hex(y) + " gives " + Hex(result));
    if (quick == nullptr || y != kLn2) continue;
    if (const auto quickResult = quick(xs[i]); quickResult && !Holds(*quickResult, rounded))
      failures.Add(std::string("the quick ") + name + " of " + Hex(xs[i]) + " gives " +
                   Hex(*quickResult));
  }
  Status = 0;
  EXPECT_EQ(failures.count, 0) << failures.first;
  return checked;
}

TEST(X87AgainstMpfr, FYL2XIsCorrectlyRounded) {
  std::mt19937_64 random(2);
  std::vector<Float80> xs = Arguments(random, 200000, kLowestNormal, kHighestNormal, false);
  AddSubnormals(random, 20000, xs);
  AddNearOne(random, 20000, xs);
  EXPECT_GT(ExpectCorrectlyRounded("FYL2X", xs, YLog2X, mpfr_log2, QuickLn2Log2), 230000);
}

TEST(X87AgainstMpfr, FYL2XP1IsCorrectlyRounded) {
  // |x| below 1 - sqrt(2)/2, the instruction's range.
  std::mt19937_64 random(3);
  std::vector<Float80> xs = Arguments(random, 200000, kLowestNormal, -3, true);
  for (int i = 0; i < 20000; ++i) {  // from 2^-3 up to 0.29
    const Float80 x = Make(random() & 1, -2, random() | kIntegerBit);
    if (Compare(Absolute(x), FromDouble(0.29)) < 0) xs.push_back(x);
  }
  EXPECT_GT(ExpectCorrectlyRounded("FYL2XP1", xs, YLog2XPlusOne, mpfr_log2p1), 200000);
}

TEST(X87AgainstMpfr, F2XM1IsCorrectlyRounded) {
  // |x| up to 1.
  std::mt19937_64 random(4);
  std::vector<Float80> xs = Arguments(random, 200000, kLowestNormal, -1, true);
  xs.push_back(FromInteger(1));
  xs.push_back(FromInteger(-1));
  Number wideX(kRegister), rounded(kRegister);
  Failures failures;
  int checked = 0;
  for (const Float80 x : xs) {
    Set(wideX, x);
    // MPFR rounds 2^x - 1 correctly at the register's precision itself.
    mpfr_exp2m1(rounded, wideX, MPFR_RNDN);
    if (!Rounded(rounded, rounded)) continue;  // below the normal range
    ++checked;
    const Float80 step = TwoToXMinusOne(x);
    if (!Holds(step, rounded)) failures.Add("F2XM1 " + Hex(x) + " gives " + Hex(step));
    if (const auto quick = QuickTwoToXMinusOne(x); quick && !Holds(*quick, rounded))
      failures.Add("the quick F2XM1 of " + Hex(x) + " gives " + Hex(*quick));
  }
  Status = 0;
  EXPECT_GT(checked, 199000);
  EXPECT_EQ(failures.count, 0) << failures.first;
}

// The whole sequences: their result is MPFR's correctly rounded value or
// one of its two neighbours in the 80-bit format. (Against the exact value
// the library's exponential, the hardware's as much as this one, reaches
// about 1.1 units in the last place, its steps each rounding on the way.)
template <typename Function>
void ExpectWithinAUnit(const char* name, const std::vector<Float80>& xs, Function function,
                       int (*reference)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t)) {
  Number wideX(kRegister), rounded(kRegister);
  Failures failures;
  int checked = 0;
  for (const Float80 x : xs) {
    Set(wideX, x);
    reference(rounded, wideX, MPFR_RNDN);
    if (!Rounded(rounded, rounded)) continue;
    ++checked;
    const Float80 result = function(x);
    const __int128 steps = Step(result) - Step(ToRegister(rounded));
    if (steps > 1 || steps < -1)
      failures.Add(std::string(name) + " " + Hex(x) + " gives " + Hex(result) + ", MPFR " +
                   Hex(ToRegister(rounded)));
  }
  Status = 0;
  EXPECT_GT(checked, static_cast<int>(xs.size() * 9 / 10)) << name;
  EXPECT_EQ(failures.count, 0) << failures.first;
}

std::vector<Float80> LogArguments() {
  std::mt19937_64 random(5);
  std::vector<Float80> xs = Arguments(random, 200000, kLowestNormal, kHighestNormal, false);
  AddSubnormals(random, 20000, xs);
  AddNearOne(random, 20000, xs);  // where FYL2XP1 takes over
  return xs;
}

// Arguments whose results are normal and finite: below about 11356 in
// size, e^x overflows or leaves the normal range.
std::vector<Float80> ExpArguments() {
  std::mt19937_64 random(6);
  std::vector<Float80> xs;
  for (const Float80 x : Arguments(random, 240000, kLowestNormal, 13, true))
    if (Compare(Absolute(x), FromInteger(11355)) < 0) xs.push_back(x);
  for (const Float80 x : Arguments(random, 40000, -8, 13, true))  // results far from 1
    if (Compare(Absolute(x), FromInteger(11355)) < 0) xs.push_back(x);
  return xs;
}

TEST(X87AgainstMpfr, TheLibrarysLogarithmIsWithinAUnit) {
  ExpectWithinAUnit("logl", LogArguments(), Log, mpfr_log);
}

TEST(X87AgainstMpfr, TheLibrarysExponentialIsWithinAUnit) {
  ExpectWithinAUnit("expl", ExpArguments(), Exp, mpfr_exp);
}

#if defined(__x86_64__) || defined(__i386__)
TEST(X87AgainstMpfr, TheHardwaresSequencesAreWithinAUnit) {
  ExpectWithinAUnit(
      "HardwareLog", LogArguments(),
      [](Float80 x) { return Register(HardwareLog(FromRegister(x))); }, mpfr_log);
  ExpectWithinAUnit(
      "HardwareExp", ExpArguments(),
      [](Float80 x) { return Register(HardwareExp(FromRegister(x))); }, mpfr_exp);
}
#endif

}  // namespace
}  // namespace logarix::x87
