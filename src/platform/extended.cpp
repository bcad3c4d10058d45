#include "platform/extended.h"

#include <cmath>

#include "platform/quick_steps.h"

namespace logarix::platform {

#if !defined(LOGARIX_SOFT_X87)

Extended Ln(Extended x) {
  x87::Status = 0;
  const Extended result = FromRegister(x87::Log(Register(x)));
  CheckSoftFloat();
  return result;
}

// The library's sequence with the hardware's arithmetic around the quick
// F2XM1: bit for bit the software's, which it falls back on. It takes only
// arguments whose results are normal and finite, so that no hardware trap
// can fire and the only flag of the software's steps is the inexact one.
Extended Exp(Extended x) {
  constexpr Extended kLog2e = 0xB8AA3B295C17F0BCp-63L;  // FLDL2E
  constexpr Extended kLog2eHead = 0xB8AAp-15L;
  constexpr Extended kLog2eTail = 0xECA5705FC2EEFA20p-81L;
  constexpr std::uint16_t kTinyExponent = 0x3FBC;   // below 2^-67 the result is 1 + x
  constexpr std::uint16_t kLargeExponent = 0x400C;  // 8192 and above
  constexpr std::uint64_t kLargest = std::uint64_t{11350} << 50;
  const x87::Float80 bits = Register(x);
  const unsigned exponent = bits.signExponent & x87::kExponentMask;
  if (exponent >= kTinyExponent &&
      (exponent < kLargeExponent || (exponent == kLargeExponent && bits.significand < kLargest))) {
    const Extended i = std::rint(kLog2e * x);
    const Extended xi = std::rint(x);
    Extended f = kLog2eHead * xi - i;
    f = f + kLog2eHead * (x - xi);
    f = f + kLog2eTail * x;
    if (const auto quick = x87::QuickTwoToXMinusOne(Register(f))) {
      x87::Status = x87::kPrecision;
      // i is a whole number: its bits, added to 1.5 x 2^63, are its value,
      // without the change of the unit's rounding that a conversion needs.
      constexpr Extended kWhole = 0x1.8p63L;
      const auto power = static_cast<std::int64_t>(Register(i + kWhole).significand -
                                                   Register(kWhole).significand);
      const auto scale = static_cast<std::uint16_t>(power + x87::kExponentBias);
      return (FromRegister(*quick) + 1) * FromRegister({x87::kIntegerBit, scale});
    }
  }
  x87::Status = 0;
  const Extended result = FromRegister(x87::Exp(Register(x)));
  CheckSoftFloat();
  return result;
}
#endif

}  // namespace logarix::platform
