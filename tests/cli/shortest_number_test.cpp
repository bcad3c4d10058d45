// The shortest text of a double found by correctly rounded conversions is
// the library's to_chars, digit for digit and in its choice of notation.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "cli/shortest_number.h"

namespace logarix::cli {
namespace {

std::string ByLibrary(double value) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string ByRounding(double value) {
  std::string out;
  AppendShortestByRounding(out, value);
  return out;
}

TEST(ShortestNumber, RoundingFindsTheLibrarysTextForAnyDouble) {
  // Powers of two, where the doubles below lie closer than those above;
  // the ends of the range; what --calc prints.
  for (int e = -1074; e <= 1023; ++e)
    ASSERT_EQ(ByRounding(std::ldexp(1.0, e)), ByLibrary(std::ldexp(1.0, e)));
  for (double v : {0.0, -0.0, 5e-324, 1.7976931348623157e308, 0.005, 6.989700043360189,
                   -23.010299956639813, 1e16, 1e15, 123456789012345680.0, 0.001, 1e-5, 100.0}) {
    EXPECT_EQ(ByRounding(v), ByLibrary(v)) << v;
  }
  std::mt19937_64 random(5);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t bits = random();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v)) continue;
    ASSERT_EQ(ByRounding(v), ByLibrary(v)) << std::hexfloat << v;
    const double near = std::ldexp(static_cast<double>(random() >> 11), -40);  // ordinary sizes
    ASSERT_EQ(ByRounding(near), ByLibrary(near)) << std::hexfloat << near;
  }
}

}  // namespace
}  // namespace logarix::cli
