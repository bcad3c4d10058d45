#pragma once
// Exponentiation and the decibel factors of the computation steps. The
// factors are held in extended precision exactly as written; K10 is not
// quite half of K20 in its last digit, and each is used as it stands.

#include <cmath>

#include "platform/float_traps.h"

namespace logarix::conversions {

inline constexpr long double K10 = 4.342944819032518L;  // 10 / ln 10: K10 x ln x = 10 log10 x
inline constexpr long double K20 = 8.685889638065037L;  // 20 / ln 10: K20 x ln x = 20 log10 x

// Extended precision for a stored double inside an expression.
constexpr long double Ext(double value) {
  return value;
}

// exp(exponent x ln base) in extended precision, rounded to a double.
inline double Power(double base, double exponent) {
  const auto result = static_cast<double>(std::exp(exponent * std::log(Ext(base))));
  platform::RaisePendingFloatFault();  // an overflowing store traps here, not later
  return result;
}

}  // namespace logarix::conversions
