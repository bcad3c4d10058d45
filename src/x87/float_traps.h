#pragma once
// Floating-point traps: on while the program computes, held off where a
// library call may raise a flag on inputs that are not faults (text
// conversion, logarithms of zero in formatting, and the like).

#include <cfenv>

#include "x87/soft_x87.h"

namespace logarix::x87 {

// Traps for invalid operation, division by zero and overflow, with the
// flags cleared; and all of them off again. Turning them on or off costs
// more than a calculation's parse, so each does nothing when they already
// are.
void EnableFloatTraps();
void DisableFloatTraps();
bool FloatTrapsEnabled();

// The traps on or off, and the flags cleared, whatever state they seem in:
// a fault's jump out of a signal handler leaves the floating-point
// environment the handler started with.
void ResetFloatTraps(bool on);

// Raises the pending x87 exception of the last store now, so that a trap
// fires at the store that caused it.
inline void RaisePendingFloatFault() {
#if defined(__x86_64__) || defined(__i386__)
  __asm__ volatile("fwait" ::: "memory");
#endif
}

// Saves the floating-point environment, then clears the flags and masks
// every trap. mingw's feholdexcept masks the x87's traps (its fnstenv does)
// but leaves the SSE unit's as they were.
inline void HoldFloatEnvironment(std::fenv_t& saved) {
  std::feholdexcept(&saved);
#if defined(_WIN32) && (defined(__x86_64__) || defined(__i386__))
  constexpr unsigned kSseAllMasks = 0x1F80;
  unsigned control;
  __asm__ volatile("stmxcsr %0" : "=m"(control));
  control |= kSseAllMasks;
  __asm__ volatile("ldmxcsr %0" : : "m"(control));
#endif
}

// Calls held() with no trap firing and no flag leaking out, and returns
// what it returns. A procedure, not a guard object: a fault's jump out of a
// guarded run may cross it, and must skip no destructor (see RunGuarded).
// The software unit's traps and flags are held with the hardware's.
template <typename Held>
auto WithFloatTrapsHeld(Held held) {
  const unsigned unmasked = Unmasked;
  const unsigned status = Status;
  Unmasked = 0;
  std::fenv_t saved;
  HoldFloatEnvironment(saved);
  const auto result = held();
  std::feclearexcept(FE_ALL_EXCEPT);
  std::fesetenv(&saved);
  Status = status;
  Unmasked = unmasked;
  return result;
}

}  // namespace logarix::x87
