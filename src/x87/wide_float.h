#pragma once
// Binary floating point with a 128-bit significand, for the x87's
// transcendental instructions: their 64-bit results are the true values
// rounded, so they are worked out with twice the bits first. Integer
// arithmetic only, so that every machine gets the same bits.

#include <cstdint>

namespace logarix::x87 {

using U128 = unsigned __int128;

// value = significand x 2^(exponent - 127); the significand's top bit is
// set, or the significand is 0 for zero.
struct WideFloat {
  bool negative = false;
  int exponent = 0;
  U128 significand = 0;
};

WideFloat WideFromInteger(std::int64_t n);
// sig x 2^(exponent - 63), exactly.
WideFloat WideFromParts(bool negative, int exponent, std::uint64_t sig);

WideFloat WideMultiply(const WideFloat& a, const WideFloat& b);
WideFloat WideAdd(const WideFloat& a, const WideFloat& b);

// log2 e to 128 bits.
WideFloat WideLog2e();

// ln(1 + x) for |x| below 0.42, to about 125 bits of x's own size.
WideFloat WideLnOnePlus(const WideFloat& x);

// 2^x - 1 for |x| up to 1, the same.
WideFloat WideTwoToXMinusOne(const WideFloat& x);

}  // namespace logarix::x87
