#pragma once
// The hardware's 80-bit long double (x86) beside the software unit: its ten
// bytes as the unit holds them, and the C library's logarithm and
// exponential with their FYL2X, FYL2XP1 and F2XM1 steps in software, so
// that every processor gives the same last bit.

#include <cstring>

#include "x87/soft_x87.h"

namespace logarix::x87 {

#if defined(__x86_64__) || defined(__i386__)

// The ten bytes of the hardware's register as the software unit holds them,
// and back.
inline Float80 Register(long double x) {
  Float80 f;
  std::memcpy(&f.significand, &x, sizeof f.significand);
  std::memcpy(&f.signExponent, reinterpret_cast<const char*>(&x) + sizeof f.significand,
              sizeof f.signExponent);
  return f;
}

// Only the ten bytes of the value are written: a store of the whole before
// them would hold up the load that follows.
inline long double FromRegister(Float80 f) {
  long double x;
  std::memcpy(&x, &f.significand, sizeof f.significand);
  std::memcpy(reinterpret_cast<char*>(&x) + sizeof f.significand, &f.signExponent,
              sizeof f.signExponent);
  return x;
}

// logl and expl with the steps in software and the rest on the hardware.
// Status holds the flags that the software's steps raised (a hardware flag
// traps by itself where the traps are on).
long double HardwareLog(long double x);
long double HardwareExp(long double x);

#endif

}  // namespace logarix::x87
