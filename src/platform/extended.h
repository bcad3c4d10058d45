#pragma once
// Extended precision as the PC's floating-point unit computes it: the 80-bit
// format, rounded to nearest at 64 bits, with traps for invalid operation,
// division by zero and overflow. On x86 it is the hardware's long double;
// elsewhere (WebAssembly) the unit in software, bit for bit the same.
//
// The logarithm and the exponential are the C library's x87 code with its
// FYL2X, FYL2XP1 and F2XM1 steps rounded correctly, in software on every
// machine: the hardware's last bit of those instructions differs between
// processors (about one result in forty on some), so no other machine could
// give the same numbers.

#include <cmath>
#include <concepts>
#include <cstdint>

#include "platform/program_end.h"
#include "x87/float_traps.h"
#include "x87/long_double.h"
#include "x87/soft_x87.h"

#if !defined(LOGARIX_SOFT_X87) && !(defined(__x86_64__) || defined(__i386__))
#define LOGARIX_SOFT_X87 1
#endif

namespace logarix::platform {

// A fault of the software unit: ends the guarded run as the hardware's trap
// would, with the code of the first of the trapped flags raised (in the
// order a trap judges them).
[[noreturn]] void SoftFloatFault(unsigned flags);

constexpr std::uint16_t SoftFaultCode(unsigned flags) {
  if (flags & x87::kInvalid) return kFaultInvalidOperation;
  if (flags & x87::kZeroDivide) return kFaultDivideByZero;
  return kFaultOverflow;
}

// The trapped flags that the software steps raised, made a fault when the
// traps are on.
inline void CheckSoftFloat() {
  if (x87::Status & x87::Unmasked) SoftFloatFault(x87::Status & x87::Unmasked);
}

#if defined(LOGARIX_SOFT_X87)

template <typename T>
concept PlainNumber = std::integral<T> || std::floating_point<T>;

class Extended {
 public:
  constexpr Extended() = default;
  constexpr Extended(double value) : value_(x87::FromDouble(value)) {}
  constexpr Extended(long double value) : value_(x87::FromLongDouble(value)) {}
  template <std::integral T>
  constexpr Extended(T value) : value_(x87::FromInteger(static_cast<std::int64_t>(value))) {}
  static constexpr Extended OfRegister(x87::Float80 value) {
    Extended e;
    e.value_ = value;
    return e;
  }
  constexpr x87::Float80 bits() const { return value_; }

  friend Extended operator+(Extended a, Extended b) {
    return Checked(x87::Add(a.value_, b.value_));
  }
  friend Extended operator-(Extended a, Extended b) {
    return Checked(x87::Subtract(a.value_, b.value_));
  }
  friend Extended operator*(Extended a, Extended b) {
    return Checked(x87::Multiply(a.value_, b.value_));
  }
  friend Extended operator/(Extended a, Extended b) {
    return Checked(x87::Divide(a.value_, b.value_));
  }
  friend Extended operator-(Extended a) { return OfRegister(x87::Negate(a.value_)); }
  friend int Compared(Extended a, Extended b) {
    const int order = x87::Compare(a.value_, b.value_);
    CheckSoftFloat();
    return order;
  }
  friend bool operator<(Extended a, Extended b) { return Compared(a, b) == -1; }
  friend bool operator<=(Extended a, Extended b) {
    const int order = Compared(a, b);
    return order == -1 || order == 0;
  }
  friend bool operator>(Extended a, Extended b) { return Compared(a, b) == 1; }
  friend bool operator>=(Extended a, Extended b) {
    const int order = Compared(a, b);
    return order == 1 || order == 0;
  }

  // Mixed with plain numbers, which are made extended first, as the unit
  // loads them.
  template <PlainNumber T>
  friend Extended operator+(Extended a, T b) {
    return a + Extended(b);
  }
  template <PlainNumber T>
  friend Extended operator+(T a, Extended b) {
    return Extended(a) + b;
  }
  template <PlainNumber T>
  friend Extended operator-(Extended a, T b) {
    return a - Extended(b);
  }
  template <PlainNumber T>
  friend Extended operator-(T a, Extended b) {
    return Extended(a) - b;
  }
  template <PlainNumber T>
  friend Extended operator*(Extended a, T b) {
    return a * Extended(b);
  }
  template <PlainNumber T>
  friend Extended operator*(T a, Extended b) {
    return Extended(a) * b;
  }
  template <PlainNumber T>
  friend Extended operator/(Extended a, T b) {
    return a / Extended(b);
  }
  template <PlainNumber T>
  friend Extended operator/(T a, Extended b) {
    return Extended(a) / b;
  }
  template <PlainNumber T>
  friend bool operator<(Extended a, T b) {
    return a < Extended(b);
  }
  template <PlainNumber T>
  friend bool operator<(T a, Extended b) {
    return Extended(a) < b;
  }
  template <PlainNumber T>
  friend bool operator>(Extended a, T b) {
    return a > Extended(b);
  }
  template <PlainNumber T>
  friend bool operator>(T a, Extended b) {
    return Extended(a) > b;
  }
  template <PlainNumber T>
  friend bool operator<=(Extended a, T b) {
    return a <= Extended(b);
  }
  template <PlainNumber T>
  friend bool operator>=(Extended a, T b) {
    return a >= Extended(b);
  }

 private:
  static Extended Checked(x87::Float80 value) {
    CheckSoftFloat();
    return OfRegister(value);
  }

  x87::Float80 value_;
};

inline Extended Ln(Extended x) {
  const Extended result = Extended::OfRegister(x87::Log(x.bits()));
  CheckSoftFloat();
  return result;
}

inline Extended Exp(Extended x) {
  const Extended result = Extended::OfRegister(x87::Exp(x.bits()));
  CheckSoftFloat();
  return result;
}

inline Extended Sqrt(Extended x) {
  const Extended result = Extended::OfRegister(x87::SquareRoot(x.bits()));
  CheckSoftFloat();
  return result;
}

inline Extended Abs(Extended x) {
  return Extended::OfRegister(x87::Absolute(x.bits()));
}

inline bool IsInfinite(Extended x) {
  return x87::IsInfinity(x.bits());
}

// The value rounded to a double as it is stored; an overflow traps here.
inline double Stored(Extended x) {
  const double result = x87::ToDouble(x.bits());
  CheckSoftFloat();
  return result;
}

// Truncated toward zero, as a conversion to int; out of range is invalid.
inline int Truncated(Extended x) {
  const int result = x87::ToInteger(x.bits());
  CheckSoftFloat();
  return result;
}

#else

using Extended = long double;

// The library's logarithm and exponential with their transcendental steps in
// software (see above); the arithmetic around them is the hardware's.
inline Extended Ln(Extended x) {
  const Extended result = x87::HardwareLog(x);
  CheckSoftFloat();
  return result;
}

inline Extended Exp(Extended x) {
  const Extended result = x87::HardwareExp(x);
  CheckSoftFloat();
  return result;
}

inline Extended Sqrt(Extended x) {
  return std::sqrt(x);
}

inline Extended Abs(Extended x) {
  return std::fabs(x);
}

inline bool IsInfinite(Extended x) {
  return std::isinf(x);
}

inline double Stored(Extended x) {
  const auto result = static_cast<double>(x);
  x87::RaisePendingFloatFault();  // an overflowing store traps here, not at a later instruction
  return result;
}

inline int Truncated(Extended x) {
  return static_cast<int>(x);
}

#endif

}  // namespace logarix::platform
