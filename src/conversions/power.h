#pragma once
// Exponentiation and the decibel factors of the computation steps. The
// factors are held in extended precision exactly as written; K10 is not
// quite half of K20 in its last digit, and each is used as it stands.

#include "platform/extended.h"

namespace logarix::conversions {

using platform::Exp;
using platform::Extended;
using platform::Ln;
using platform::Sqrt;
using platform::Stored;

inline constexpr Extended K10 = 4.342944819032518L;  // 10 / ln 10: K10 x ln x = 10 log10 x
inline constexpr Extended K20 = 8.685889638065037L;  // 20 / ln 10: K20 x ln x = 20 log10 x

// ln 10 as the library's logarithm gives it; every Power has base 10.
inline constexpr Extended kLn10 = 0x9.35d8dddaaa8ac17p-2L;

// Extended precision for a stored double inside an expression.
constexpr Extended Ext(double value) {
  return value;
}

// exp(exponent x ln base) in extended precision, rounded to a double.
inline double Power(double base, double exponent) {
  return Stored(Exp(exponent * (base == 10 ? kLn10 : Ln(base))));
}

}  // namespace logarix::conversions
