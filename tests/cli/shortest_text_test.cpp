// The shortest text of a double, against the standard library's.
#include "cli/shortest_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

namespace logarix::cli {
namespace {

std::string Shortest(double value) {
  char text[kShortestTextSize];
  return std::string(text, WriteShortest(text, value));
}

std::string Library(double value) {
  char text[64];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

TEST(ShortestText, WrittenOutCases) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {1.0, "1"},
      {0.005, "0.005"},
      {6.989700043360189, "6.989700043360189"},
      {-23.010299956639813, "-23.010299956639813"},
      {0.001, "0.001"},  // a tie of lengths goes to fixed
      {0.0001, "1e-04"},
      {100000.0, "1e+05"},
      {123456.0, "123456"},
      {1e21, "1e+21"},
      // A whole number in fixed notation keeps all its digits, as printf's.
      {1.2345678901234568e20, "123456789012345683968"},
      {18014398509481992.0, "18014398509481992"},
      {5e-324, "5e-324"},
      {2.2250738585072014e-308, "2.2250738585072014e-308"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {9007199254740993.0, "9007199254740992"},
      {0.3, "0.3"},
  };
  for (const auto& c : cases) EXPECT_EQ(Shortest(c.value), c.text) << c.text;
}

// Every binary exponent, with mantissas at its edges and at random, of
// both signs; and the integers and decimals that calculations give often.
TEST(ShortestText, AgreesWithTheLibraryOverEveryExponent) {
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  auto random = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  constexpr std::uint64_t kMantissa = (std::uint64_t{1} << 52) - 1;
  int mismatches = 0;
  auto check = [&mismatches](double value) {
    if (Shortest(value) != Library(value) && ++mismatches <= 10)
      ADD_FAILURE() << Library(value) << " written as " << Shortest(value);
  };
  for (std::uint64_t exponent = 0; exponent < 2047; ++exponent) {
    for (std::uint64_t mantissa : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{2}, kMantissa,
                                   kMantissa - 1, kMantissa / 2, kMantissa / 2 + 1}) {
      check(std::bit_cast<double>(exponent << 52 | mantissa));
    }
    for (int i = 0; i < 2000; ++i) {
      const std::uint64_t bits = exponent << 52 | (random() & kMantissa) | (random() & 1) << 63;
      check(std::bit_cast<double>(bits));
    }
  }
  for (int n = 0; n < 100000; ++n) {
    check(n);
    check(n / 1000.0);
    check(n * 1e-7);
    check(n * 1e15);
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace logarix::cli
