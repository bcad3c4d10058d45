#pragma once
// Binary floating point with a 128-bit significand, for the x87's
// transcendental instructions: their 64-bit results are the true values
// rounded, so they are worked out with twice the bits first.

#include <cstdint>

namespace logarix::platform::x87 {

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
WideFloat WideDivide(const WideFloat& a, const WideFloat& b);
WideFloat WideDivide(const WideFloat& a, std::uint32_t n);
WideFloat WideAdd(const WideFloat& a, const WideFloat& b);
inline WideFloat WideNegate(WideFloat a) {
  a.negative = !a.negative;
  return a;
}

// ln 2 and log2 e to 128 bits.
WideFloat WideLn2();
WideFloat WideLog2e();

// ln((1 + z) / (1 - z)) = 2 atanh z for |z| below 1/5.
WideFloat WideLnRatio(const WideFloat& z);

// e^u - 1 for |u| below 1.
WideFloat WideExpMinusOne(const WideFloat& u);

}  // namespace logarix::platform::x87
