#include "x87/long_double.h"

#include <cmath>
#include <cstdint>

#include "x87/quick_steps.h"

namespace logarix::x87 {

#if defined(__x86_64__) || defined(__i386__)

long double HardwareLog(long double x) {
  Status = 0;
  return FromRegister(Log(Register(x)));
}

// The library's sequence with the hardware's arithmetic around the quick
// F2XM1: bit for bit the software's, which it falls back on. It takes only
// arguments whose results are normal and finite, so that no hardware trap
// can fire and the only flag of the software's steps is the inexact one.
long double HardwareExp(long double x) {
  constexpr long double kLog2e = 0xB8AA3B295C17F0BCp-63L;  // FLDL2E
  constexpr long double kLog2eHead = 0xB8AAp-15L;
  constexpr long double kLog2eTail = 0xECA5705FC2EEFA20p-81L;
  constexpr std::uint16_t kTinyExponent = 0x3FBC;   // below 2^-67 the result is 1 + x
  constexpr std::uint16_t kLargeExponent = 0x400C;  // 8192 and above
  constexpr std::uint64_t kLargest = std::uint64_t{11350} << 50;
  const Float80 bits = Register(x);
  const unsigned exponent = bits.signExponent & kExponentMask;
  if (exponent >= kTinyExponent &&
      (exponent < kLargeExponent || (exponent == kLargeExponent && bits.significand < kLargest))) {
    const long double i = std::rint(kLog2e * x);
    const long double xi = std::rint(x);
    long double f = kLog2eHead * xi - i;
    f = f + kLog2eHead * (x - xi);
    f = f + kLog2eTail * x;
    if (const auto quick = QuickTwoToXMinusOne(Register(f))) {
      Status = kPrecision;
      // i is a whole number: its bits, added to 1.5 x 2^63, are its value,
      // without the change of the unit's rounding that a conversion needs.
      constexpr long double kWhole = 0x1.8p63L;
      const auto power = static_cast<std::int64_t>(Register(i + kWhole).significand -
                                                   Register(kWhole).significand);
      const auto scale = static_cast<std::uint16_t>(power + kExponentBias);
      return (FromRegister(*quick) + 1) * FromRegister({kIntegerBit, scale});
    }
  }
  Status = 0;
  return FromRegister(Exp(Register(x)));
}
#endif

}  // namespace logarix::x87
