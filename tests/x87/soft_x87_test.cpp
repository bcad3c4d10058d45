// The x87 in software against the hardware's, which rounds every basic
// operation as IEEE says: bit for bit over random operands; its logarithm
// and exponential against values worked out independently.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "x87/long_double.h"
#include "x87/soft_x87.h"

namespace logarix::x87 {
namespace {

using x87::Float80;

#if defined(__x86_64__) || defined(__i386__)
// The hardware's registers as bits, and back.
constexpr auto Bits = x87::Register;
constexpr auto Value = x87::FromRegister;

// Random finite values with exponents from -lowest to highest, either sign.
Float80 Random(std::mt19937_64& random, int lowest, int highest) {
  std::uniform_int_distribution<int> exponent(lowest, highest);
  return {random() | x87::kIntegerBit,
          static_cast<std::uint16_t>((random() & 1 ? x87::kSignBit : 0) |
                                     (exponent(random) + x87::kExponentBias))};
}

TEST(SoftX87, BasicArithmeticIsTheHardwaresBitForBit) {
  std::mt19937_64 random(1987);
  for (int i = 0; i < 200000; ++i) {
    // Near exponents for cancellation, far ones for alignment, and the ends
    // of the range for overflow and denormals.
    const int span = i % 3 == 0 ? 2 : i % 3 == 1 ? 70 : 16380;
    const Float80 a = Random(random, -span, span), b = Random(random, -span, span);
    const long double x = Value(a), y = Value(b);
    ASSERT_EQ(x87::Add(a, b), Bits(x + y)) << std::hexfloat << x << " + " << y;
    ASSERT_EQ(x87::Subtract(a, b), Bits(x - y)) << std::hexfloat << x << " - " << y;
    ASSERT_EQ(x87::Multiply(a, b), Bits(x * y)) << std::hexfloat << x << " * " << y;
    ASSERT_EQ(x87::Divide(a, b), Bits(x / y)) << std::hexfloat << x << " / " << y;
    ASSERT_EQ(x87::SquareRoot(x87::Absolute(a)), Bits(std::sqrt(std::fabs(x)))) << x;
    const double stored = x87::ToDouble(a);
    const auto hardware = static_cast<double>(x);
    ASSERT_EQ(std::memcmp(&stored, &hardware, sizeof stored), 0) << std::hexfloat << x;
  }
}

TEST(SoftX87, SpecialOperandsGiveTheHardwaresResults) {
  const long double inf = INFINITY, zero = 0.0L;
  const long double cases[][2] = {{inf, -inf},
                                  {inf, 2},
                                  {zero, -zero},
                                  {-zero, -zero},
                                  {zero, 5},
                                  {1, 0x1p-16445L},
                                  {0x1p-16440L, 0x1p-16440L},
                                  {0x1.fffffffffffffffep16383L, 0x1p16383L},
                                  {3, -3}};
  for (const auto& [x, y] : cases) {
    EXPECT_EQ(x87::Add(Bits(x), Bits(y)), Bits(x + y)) << x << " + " << y;
    EXPECT_EQ(x87::Multiply(Bits(x), Bits(y)), Bits(x * y)) << x << " * " << y;
    if (y != 0) {
      EXPECT_EQ(x87::Divide(Bits(x), Bits(y)), Bits(x / y)) << x << " / " << y;
    }
  }
}
#endif

// The library's steps on a unit that rounds its transcendental results
// correctly; expected bits worked out to 300 bits elsewhere.
TEST(SoftX87, LogarithmAndExponentialOfKnownValues) {
  struct Case {
    Float80 x;
    Float80 log;
  };
  const Case logs[] = {
      {x87::FromInteger(1), {0, 0}},
      {x87::FromInteger(2), {0xB17217F7D1CF79ACull, 0x3FFE}},
      {x87::FromInteger(10), {0x935D8DDDAAA8AC17ull, 0x4000}},
      {x87::FromDouble(0.5), {0xB17217F7D1CF79ACull, 0xBFFE}},
  };
  for (const Case& c : logs) EXPECT_EQ(x87::Log(c.x), c.log) << std::hex << c.x.significand;
  EXPECT_EQ(x87::Exp(x87::FromInteger(0)), x87::FromInteger(1));
  EXPECT_EQ(x87::Exp(x87::FromInteger(1)), (Float80{0xADF85458A2BB4A9Bull, 0x4000}));
  EXPECT_EQ(x87::Exp(x87::Log(x87::FromInteger(10))), x87::FromInteger(10));
}

// From 2^-8 to 2^-7, x lies a quarter to a half of a 1/64 step from zero,
// at the edge of where the grid's nearest point is looked for; expected
// bits worked out to 80 digits elsewhere.
TEST(SoftX87, TwoToTheXMinusOneAtTheEdgeOfTheGridsFirstStep) {
  EXPECT_EQ(x87::TwoToXMinusOne(x87::FromBits(0x3FF7, x87::kIntegerBit)),  // 2^-8
            (Float80{0xB1AFA5ABCBED612Aull, 0x3FF6}));
  EXPECT_EQ(x87::TwoToXMinusOne(x87::FromBits(0x3FF7, 0xC000000000000000ull)),  // 3/512
            (Float80{0x855AD965E88B83A1ull, 0x3FF7}));
}

TEST(SoftX87, DomainErrorsRaiseTheFlagsThatTrap) {
  x87::Status = 0;
  x87::Log(x87::FromInteger(0));
  EXPECT_EQ(x87::Status & x87::kZeroDivide, x87::kZeroDivide);
  x87::Status = 0;
  x87::Log(x87::FromInteger(-1));
  EXPECT_EQ(x87::Status & x87::kInvalid, x87::kInvalid);
  x87::Status = 0;
  x87::Exp(x87::FromInteger(20000));
  EXPECT_EQ(x87::Status & x87::kOverflow, x87::kOverflow);
  x87::Status = 0;
  x87::ToDouble(x87::FromBits(0x7FFE, x87::kIntegerBit));
  EXPECT_EQ(x87::Status & x87::kOverflow, x87::kOverflow);
  x87::Status = 0;
}

}  // namespace
}  // namespace logarix::x87
