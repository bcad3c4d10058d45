#pragma once
// The transcendental steps of the library's logarithm and exponential, the
// quick way: FYL2X and FYL2XP1 with FLDLN2 for y, which both give
// ln 2 x log2 x, and F2XM1. Each is worked out from two table steps and a
// short polynomial to a relative error below 2^-100, and rounded only when
// that decides the 64-bit result: when the approximation lies farther
// from every rounding boundary than its own error and that of the long way
// (wide_float.h, below 2^-110) together. Then the true value, the long
// way's and the approximation round alike; otherwise (about one argument
// in 2^33) there is no quick result and the caller takes the long way.

#include <optional>

#include "x87/soft_x87.h"

namespace logarix::x87 {

// magnitude x 2^exponent, the magnitude not 0.
struct Approximation {
  unsigned __int128 magnitude = 0;
  int exponent = 0;
  bool negative = false;
};

// ln 2 (as FLDLN2 rounds it) x log2 x, for x finite, positive, normal and
// no power of two (whose results may be exact).
std::optional<Approximation> ApproximateLn2Log2(Float80 x);

// 2^x - 1 for x normal, |x| below 1/2 + 1/128 and above 2^-16300.
std::optional<Approximation> ApproximateTwoToXMinusOne(Float80 x);

// The approximation rounded to 64 bits where that is decided.
std::optional<Float80> RoundedWhereClear(const Approximation& a);

// The steps themselves: inexact whenever there is a result.
std::optional<Float80> QuickLn2Log2(Float80 x);
std::optional<Float80> QuickTwoToXMinusOne(Float80 x);

}  // namespace logarix::x87
