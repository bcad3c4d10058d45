// The quick logarithm and exponential against the long way, which they
// must equal bit for bit and flag for flag: over some millions of
// arguments of every kind (at random over the whole range and over the
// conversions' range, dense around 1, powers of two and their neighbours,
// subnormals, the ends of the range, the seams of the tables, the special
// values, and arguments whose results lie so near a rounding boundary that
// the quick way must give up). Their approximations against the long way's
// wide values, within the error the rounding decision relies on.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "x87/long_double.h"
#include "x87/quick_steps.h"
#include "x87/quick_tables.h"
#include "x87/soft_x87.h"
#include "x87/wide_float.h"

namespace logarix::x87 {
namespace {

using U128 = unsigned __int128;

constexpr Float80 kLn2{0xB17217F7D1CF79ACull, 0x3FFE};  // FLDLN2

Float80 Make(bool negative, int exponent, std::uint64_t significand) {
  return {significand,
          static_cast<std::uint16_t>((negative ? kSignBit : 0) | (exponent + kExponentBias))};
}

std::string Hex(Float80 x) {
  char text[32];
  std::snprintf(text, sizeof text, "%04x:%016llx", x.signExponent,
                static_cast<unsigned long long>(x.significand));
  return text;
}

// A value and the flags raised on the way to it.
struct Outcome {
  Float80 value;
  unsigned flags = 0;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

Outcome Evaluate(Float80 (*function)(Float80), Float80 x) {
  Status = 0;
  const Float80 value = function(x);
  const Outcome outcome{value, Status};
  Status = 0;
  return outcome;
}

// The arguments that differ, the first few of them named.
struct Differences {
  int count = 0;
  std::string first;

  void Add(Float80 x, const Outcome& quick, const Outcome& slow) {
    if (count++ < 5)
      first += Hex(x) + ": " + Hex(quick.value) + " flags " + std::to_string(quick.flags) +
               ", the long way " + Hex(slow.value) + " flags " + std::to_string(slow.flags) + "\n";
  }
};

// Arguments near 1, 2^e and the tables' seams, and at random, for the
// logarithm.
std::vector<Float80> LogArguments() {
  std::mt19937_64 random(16);
  std::vector<Float80> x;
  for (int i = 0; i < 400000; ++i) {  // the whole range
    const auto e = static_cast<int>(random() % 32765) - 16382;
    x.push_back(Make(false, e, random() | kIntegerBit));
  }
  for (int i = 0; i < 600000; ++i)  // what the conversions take
    x.push_back(Make(false, static_cast<int>(random() % 141) - 70, random() | kIntegerBit));
  for (std::uint64_t d = 1; d <= 2000; ++d) {  // the first steps away from 1
    x.push_back(Make(false, 0, kIntegerBit + d));
    x.push_back(Make(false, -1, 0 - d));
  }
  for (int i = 0; i < 600000; ++i) {  // 1 + u and 1 - u, u at every scale
    const std::uint64_t d = (random() >> (random() % 63)) | 1;
    if (i % 2 == 0 && d < kIntegerBit) x.push_back(Make(false, 0, kIntegerBit + d));
    if (i % 2 == 1 && d < kIntegerBit) x.push_back(Make(false, -1, 0 - d));
  }
  for (int e = -16382; e <= 16383; ++e) {  // powers of two and their neighbours
    x.push_back(Make(false, e, kIntegerBit));
    x.push_back(Make(false, e, kIntegerBit + 1));
    x.push_back(Make(false, e, ~std::uint64_t{0}));
  }
  // The seams of the first table step, halfway between its points, and of
  // the second, where the product y lies halfway between its points.
  for (std::uint64_t i = 0; i < 128; ++i) {
    const std::uint64_t seam = kIntegerBit + (2 * i + 1) * (std::uint64_t{1} << 55);
    for (std::uint64_t d = 0; d < 5; ++d) {
      const auto e = static_cast<int>(random() % 141) - 70;
      x.push_back(Make(false, e, seam + d - 2));
    }
    const std::uint32_t r = quick::kLogFirst[i].multiplier;
    for (int j = -quick::kLogSecondSteps; j <= quick::kLogSecondSteps; ++j) {
      const U128 y = (U128{1} << 79) + static_cast<U128>((2 * j + 1)) * (U128{1} << 65);
      const auto s = static_cast<std::uint64_t>(y / r);
      for (std::uint64_t d = 0; d < 3; ++d)
        if (s + d - 1 >= kIntegerBit) x.push_back(Make(false, 0, s + d - 1));
    }
  }
  for (int i = 0; i < 10000; ++i)  // subnormals
    x.push_back(Make(false, -kExponentBias, (random() >> (1 + random() % 63)) | 1));
  const Float80 specials[] = {
      FromBits(0x7FFE, ~std::uint64_t{0}),  // the largest
      FromBits(0x0001, kIntegerBit),        // the smallest normal
      FromBits(0x0001, kIntegerBit + 1),
      FromBits(0x0000, 1),  // the smallest subnormal
      FromInteger(0),
      FromBits(kSignBit, 0),  // -0
      FromInteger(-1),
      FromBits(kSignBit | 0x3FFF, kIntegerBit + 12345),
      FromBits(0x7FFF, kIntegerBit),                     // infinity
      FromBits(kSignBit | 0x7FFF, kIntegerBit),          // -infinity
      FromBits(0x7FFF, kIntegerBit | 1 << 30),           // a signalling NaN
      FromBits(0x7FFF, kIntegerBit | kIntegerBit >> 1),  // a quiet one
  };
  x.insert(x.end(), std::begin(specials), std::end(specials));
  return x;
}

// Arguments that no random argument reaches: the quick approximations of
// their results lie within 2^-33 units in the last place of a rounding
// boundary, so that the long way has to decide them. Found by a search
// over some 10^11 random arguments.
constexpr Float80 kHardLogs[] = {
    {0xB2FFA86994211C06ull, 0x3FD3},
};
constexpr Float80 kHardTwoToXMinusOnes[] = {
    {0xBE2D0C2C02413D1Full, 0x3FFD},
    {0xD266C68380077177ull, 0x3FEC},
};

TEST(QuickSteps, ArgumentsNearARoundingBoundaryAreLeftToTheLongWay) {
  for (const Float80 x : kHardLogs) {
    const auto approximation = ApproximateLn2Log2(x);
    ASSERT_TRUE(approximation.has_value()) << Hex(x);
    EXPECT_FALSE(RoundedWhereClear(*approximation).has_value()) << Hex(x);
    EXPECT_EQ(Evaluate(Log, x), Evaluate(LogLongWay, x)) << Hex(x);
  }
  for (const Float80 x : kHardTwoToXMinusOnes) {
    const auto approximation = ApproximateTwoToXMinusOne(x);
    ASSERT_TRUE(approximation.has_value()) << Hex(x);
    EXPECT_FALSE(RoundedWhereClear(*approximation).has_value()) << Hex(x);
    EXPECT_FALSE(QuickTwoToXMinusOne(x).has_value()) << Hex(x);
  }
}

TEST(QuickSteps, LogarithmIsTheLongWaysBitForBit) {
  std::vector<Float80> arguments = LogArguments();
  arguments.insert(arguments.end(), std::begin(kHardLogs), std::end(kHardLogs));
  Differences differences;
  for (const Float80 x : arguments) {
    const Outcome quick = Evaluate(Log, x), slow = Evaluate(LogLongWay, x);
    if (!(quick == slow)) differences.Add(x, quick, slow);
  }
  EXPECT_EQ(differences.count, 0) << differences.first;
}

// k ln 2 + d and (k + 1/2) ln 2 + d, where the sequence's f is near 0 and
// near +-1/2, in extended arithmetic as the sequence has it.
Float80 NearMultipleOfLn2(std::int64_t k, bool half, std::int64_t d) {
  Float80 x = Multiply(FromInteger(2 * k + (half ? 1 : 0)), kLn2);
  x = Multiply(x, FromDouble(0.5));
  return Add(x, Make(d < 0, -70, kIntegerBit | static_cast<std::uint64_t>(d < 0 ? -d : d)));
}

// Arguments of every magnitude, near the sequence's seams and thresholds,
// and those the conversions take.
std::vector<Float80> ExpArguments() {
  std::mt19937_64 random(14);
  std::vector<Float80> x;
  for (int i = 0; i < 700000; ++i)  // magnitudes from 2^-70 to 2^14
    x.push_back(Make(random() & 1, static_cast<int>(random() % 84) - 70, random() | kIntegerBit));
  for (int i = 0; i < 200000; ++i) {  // f near 0 and near +-1/2
    const auto k = static_cast<std::int64_t>(random() % 33000) - 16500;
    const auto d = static_cast<std::int64_t>(random() % 2001) - 1000;
    x.push_back(NearMultipleOfLn2(k, i % 2 == 1, d));
  }
  // The thresholds of the sequence, its hardware part and the range.
  const double edges[] = {0x1p-67,      8192,  11350, 11355, 11355.137111, 11356.5,
                          11356.523406, 11400, 16383, 16384, 32768};
  for (const double edge : edges)
    for (const bool negative : {false, true}) {
      const Float80 at = negative ? Negate(FromDouble(edge)) : FromDouble(edge);
      for (std::uint64_t d = 0; d < 5; ++d) x.push_back({at.significand + d - 2, at.signExponent});
    }
  for (int n = -3300; n <= 3300; ++n)  // 10^(n/10), as the conversions raise it
    x.push_back(
        Multiply(Divide(FromInteger(n), FromInteger(10)), FromLongDouble(2.302585092994045684L)));
  for (int k = 0; k <= 6; ++k)  // the display's factors
    x.push_back(Multiply(FromInteger(4 - k), FromDouble(6.907755278982137)));
  for (int i = 0; i < 10000; ++i)  // subnormals
    x.push_back(Make(random() & 1, -kExponentBias, (random() >> (1 + random() % 63)) | 1));
  const Float80 specials[] = {
      FromInteger(0),
      FromBits(kSignBit, 0),
      FromInteger(1),
      FromInteger(-1),
      FromBits(0x7FFE, ~std::uint64_t{0}),
      FromBits(kSignBit | 0x7FFE, ~std::uint64_t{0}),
      FromBits(0x7FFF, kIntegerBit),
      FromBits(kSignBit | 0x7FFF, kIntegerBit),
      FromBits(0x7FFF, kIntegerBit | 1 << 30),
      FromBits(0x7FFF, kIntegerBit | kIntegerBit >> 1),
  };
  x.insert(x.end(), std::begin(specials), std::end(specials));
  return x;
}

TEST(QuickSteps, ExponentialIsTheLongWaysBitForBit) {
  Differences differences;
  for (const Float80 x : ExpArguments()) {
    const Outcome quick = Evaluate(Exp, x), slow = Evaluate(ExpLongWay, x);
    if (!(quick == slow)) differences.Add(x, quick, slow);
  }
  EXPECT_EQ(differences.count, 0) << differences.first;
}

// x with |x| below 1/2 + 1/256, one in four as small as 2^-130.
Float80 RandomFraction(std::mt19937_64& random, int i) {
  const int e = -1 - static_cast<int>(random() % (i % 4 == 0 ? 130 : 16));
  const std::uint64_t below = e == -1 ? (std::uint64_t{1} << 56) - 1 : ~kIntegerBit;
  return Make(random() & 1, e, kIntegerBit | (random() & below));
}

// F2XM1 over all that the quick step takes, |x| below 1/2 + 1/256, dense
// near 0 and at its edges and seams, beyond what the sequence gives it.
TEST(QuickSteps, TwoToXMinusOneIsTheLongWaysBitForBit) {
  std::mt19937_64 random(2);
  std::vector<Float80> arguments;
  for (int i = 0; i < 1000000; ++i) arguments.push_back(RandomFraction(random, i));
  for (int k = -4128; k <= 4128; ++k) {  // halfway between the points k 2^-13
    const Float80 seam = Divide(FromInteger(2 * k + 1), FromInteger(16384));
    for (std::uint64_t d = 0; d < 3; ++d)
      arguments.push_back({seam.significand + d - 1, seam.signExponent});
  }
  const Float80 edges[] = {Make(false, -1, kIntegerBit + (std::uint64_t{1} << 56) - 1),
                           Make(true, -1, kIntegerBit + (std::uint64_t{1} << 56) - 1),
                           Make(false, -1, kIntegerBit + (std::uint64_t{1} << 56)),
                           Make(false, -16300, kIntegerBit),
                           Make(true, -16301, ~std::uint64_t{0}),
                           FromInteger(1),
                           FromInteger(-1),
                           FromInteger(0)};
  arguments.insert(arguments.end(), std::begin(edges), std::end(edges));
  arguments.insert(arguments.end(), std::begin(kHardTwoToXMinusOnes),
                   std::end(kHardTwoToXMinusOnes));
  Differences differences;
  for (const Float80 x : arguments) {
    Status = 0;
    const auto quick = QuickTwoToXMinusOne(x);
    const Outcome slow = Evaluate(TwoToXMinusOne, x);
    if (quick && !(Outcome{*quick, kPrecision} == slow))
      differences.Add(x, {*quick, kPrecision}, slow);
  }
  EXPECT_EQ(differences.count, 0) << differences.first;
}

// The magnitude of an approximation or a wide value, normalised: value =
// m 2^e with m in [2^127, 2^128).
struct Normalised {
  U128 m = 0;
  int e = 0;
  bool negative = false;
};

int LeadingZeros(U128 x) {
  const auto high = static_cast<std::uint64_t>(x >> 64);
  return high != 0 ? __builtin_clzll(high) : 64 + __builtin_clzll(static_cast<std::uint64_t>(x));
}

Normalised Normalise(U128 m, int e, bool negative) {
  const int shift = LeadingZeros(m);
  return {m << shift, e - shift, negative};
}

// |a - b| in units of 2^-127 of b's size, or a large number where they
// are far apart.
U128 Distance(const Normalised& a, const Normalised& b) {
  constexpr U128 kFar = ~U128{0};
  if (a.negative != b.negative || a.e < b.e - 1 || a.e > b.e + 1) return kFar;
  const U128 x = a.e < b.e ? a.m >> 1 : a.m, y = b.e < a.e ? b.m >> 1 : b.m;
  return x > y ? x - y : y - x;
}

WideFloat Wide(Float80 x) {
  return WideFromParts((x.signExponent & kSignBit) != 0,
                       (x.signExponent & kExponentMask) - kExponentBias, x.significand);
}

// c log2 x, with c = FLDLN2, as the long way's FYL2XP1 or FYL2X works it
// out before rounding.
WideFloat LongLn2Log2(Float80 x) {
  const WideFloat c = Wide(kLn2);
  const Float80 minusOne = Subtract(x, FromInteger(1));
  if (Compare(Absolute(minusOne), FromDouble(0.29)) <= 0)
    return WideMultiply(WideMultiply(WideLnOnePlus(Wide(minusOne)), WideLog2e()), c);
  int e = (x.signExponent & kExponentMask) - kExponentBias;
  int mantissaExponent = 0;
  if (x.significand > 0xB504F333F9DE6484ull) {  // sqrt 2
    e += 1;
    mantissaExponent = -1;
  }
  const WideFloat m = WideFromParts(false, mantissaExponent, x.significand);
  const WideFloat lnM = WideLnOnePlus(WideAdd(m, WideFromInteger(-1)));
  return WideMultiply(WideAdd(WideFromInteger(e), WideMultiply(lnM, WideLog2e())), c);
}

// The rounding decision assumes the approximations within 2^-100 of the
// true values, and the long way within 2^-110: the two lie within 2^-100
// + 2^-110 of each other, 2^27 + 2^17 units here.
constexpr U128 kClaimedDistance = (U128{1} << 27) + (U128{1} << 17);

TEST(QuickSteps, ApproximationsLieWithinTheirBoundOfTheLongWay) {
  U128 farthest = 0;
  std::size_t compared = 0;
  for (const Float80 x : LogArguments()) {
    const auto a = ApproximateLn2Log2(x);
    if (!a) continue;
    const WideFloat w = LongLn2Log2(x);
    const U128 d = Distance(Normalise(a->magnitude, a->exponent, a->negative),
                            Normalise(w.significand, w.exponent - 127, w.negative));
    ASSERT_LE(d, kClaimedDistance) << Hex(x);
    farthest = d > farthest ? d : farthest;
    ++compared;
  }
  std::mt19937_64 random(3);
  for (int i = 0; i < 1000000; ++i) {
    const Float80 f = RandomFraction(random, i);
    const auto a = ApproximateTwoToXMinusOne(f);
    if (!a) continue;
    const WideFloat w = WideTwoToXMinusOne(Wide(f));
    const U128 d = Distance(Normalise(a->magnitude, a->exponent, a->negative),
                            Normalise(w.significand, w.exponent - 127, w.negative));
    ASSERT_LE(d, kClaimedDistance) << Hex(f);
    farthest = d > farthest ? d : farthest;
    ++compared;
  }
  EXPECT_GT(compared, std::size_t{2500000});
  RecordProperty("farthest", std::to_string(static_cast<double>(farthest)));
}

// Rounding to 64 bits only where the approximation lies more than 2^29
// units of its 128 bits from a boundary: halfway or on a 64-bit number.
TEST(QuickSteps, RoundingIsDecidedOnlyClearOfTheBoundaries) {
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 63, kMargin = std::uint64_t{1} << 29;
  struct Case {
    std::uint64_t high, low;
    int shift;  // the magnitude given shifted right by this much
    bool negative;
    bool decided;
    Float80 rounded;
  };
  const Case cases[] = {
      {kIntegerBit | 5, kMargin + 1, 0, false, true, {kIntegerBit | 5, 0x3FFF}},
      {kIntegerBit | 5, kMargin, 0, false, false, {}},
      {kIntegerBit | 5, kHalf - kMargin - 1, 0, false, true, {kIntegerBit | 5, 0x3FFF}},
      {kIntegerBit | 5, kHalf - kMargin, 0, false, false, {}},
      {kIntegerBit | 5, kHalf + kMargin, 0, false, false, {}},
      {kIntegerBit | 5, kHalf + kMargin + 1, 0, true, true, {kIntegerBit | 6, 0xBFFF}},
      {kIntegerBit | 5, 0 - kMargin, 0, false, false, {}},
      {kIntegerBit | 5, 0 - kMargin - 1, 0, false, true, {kIntegerBit | 6, 0x3FFF}},
      {~std::uint64_t{0}, kHalf + (std::uint64_t{1} << 40), 0, false, true, {kIntegerBit, 0x4000}},
      {kIntegerBit | 5,
       kHalf + (std::uint64_t{1} << 40),
       9,
       false,
       true,
       {kIntegerBit | 6, 0x3FFF}},
  };
  for (const Case& c : cases) {
    const U128 magnitude = (U128{c.high} << 64 | c.low) >> c.shift;
    const Approximation a{magnitude, -127 + c.shift, c.negative};  // about 1
    const auto rounded = RoundedWhereClear(a);
    ASSERT_EQ(rounded.has_value(), c.decided) << std::hex << c.high << " " << c.low;
    if (c.decided) {
      EXPECT_EQ(*rounded, c.rounded) << std::hex << c.high << " " << c.low;
    }
  }
}

// The tables' constants against values worked out to 100 digits elsewhere.
TEST(QuickSteps, TablesHoldTheLogarithmsOfTheirRatios) {
  EXPECT_TRUE(quick::kLn2 == (U128{0xB17217F7D1CF79ABull} << 64 | 0xC9E3B39803F2F6AFull));
  EXPECT_EQ(quick::kKappa, 0x9C2148DAF748B7ECull);  // (FLDLN2 / ln 2 - 1) 2^129
  struct Entry {
    const quick::Step& step;
    std::uint32_t multiplier;
    std::uint64_t high, low;  // the logarithm's bits, two's complement
  };
  const Entry entries[] = {
      // K ln(2^16 / R) x 2^126
      {quick::kLogFirst[1], 65028, 0x007F7EA9AC499E23ull, 0xC659DB451D83F6C1ull},
      {quick::kLogFirst[127], 32897, 0x2C1C2668AE921CBEull, 0xC15CECE965E7A6F3ull},
      // K ln(2^30 / R) x 2^126
      {quick::kLogSecond[0], 1077952576, 0xFFBFDFEADA9DD32Aull, 0x2686393F0F3D7B21ull},
      {quick::kLogSecond[64], 1069563840, 0x003FE01585621780ull, 0xB424511AE2CB31D7ull},
      // ln(R / 2^16) and ln(R / 2^30) x 2^127
      {quick::kExpFirst[64], 92682, 0x2C5C8F0A73D01B41ull, 0xE217568E1FC48CE8ull},
      {quick::kExpFirst[0], 46341, 0xD3A3830E8AE85E6Bull, 0xFD257CC21DCB1191ull},
      {quick::kExpSecond[0], 1067942999, 0xFF4E8DE7CA108B98ull, 0xC6676C6B9E3CCA3Dull},
      {quick::kExpSecond[127], 1079480794, 0x00AEAC4F077178F4ull, 0x7E0F88724C41730Eull},
  };
  for (const Entry& e : entries) {
    EXPECT_EQ(e.step.multiplier, e.multiplier);
    EXPECT_TRUE(static_cast<U128>(e.step.logarithm) == (U128{e.high} << 64 | e.low))
        << e.multiplier;
  }
}

#if defined(__x86_64__) || defined(__i386__)
// The hardware's registers as bits, and back.
constexpr auto Bits = x87::Register;
constexpr auto Value = x87::FromRegister;

// The program's Ln and Exp, whose arithmetic around the steps is the
// hardware's here, with the same flags as the long way's.
TEST(QuickSteps, TheHardwaresSequencesAreTheLongWaysBitForBit) {
  Differences logs, exps;
  for (const Float80 x : LogArguments()) {
    const Outcome slow = Evaluate(LogLongWay, x);
    Status = 0;
    const Float80 quick = Bits(HardwareLog(Value(x)));
    if (!(Outcome{quick, Status} == slow)) logs.Add(x, {quick, Status}, slow);
  }
  for (const Float80 x : ExpArguments()) {
    const Outcome slow = Evaluate(ExpLongWay, x);
    Status = 0;
    const Float80 quick = Bits(HardwareExp(Value(x)));
    if (!(Outcome{quick, Status} == slow)) exps.Add(x, {quick, Status}, slow);
  }
  Status = 0;
  EXPECT_EQ(logs.count, 0) << logs.first;
  EXPECT_EQ(exps.count, 0) << exps.first;
}
#endif

}  // namespace
}  // namespace logarix::x87
