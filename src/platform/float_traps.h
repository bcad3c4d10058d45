#pragma once
// Floating-point traps: on while the program computes, held off where a
// library call may raise a flag on inputs that are not faults (text
// conversion, logarithms of zero in formatting, and the like).

#include <cfenv>

namespace logarix::platform {

void EnableFloatTraps();
void DisableFloatTraps();

// Raises the pending x87 exception of the last store now, so that a trap
// fires at the store that caused it.
inline void RaisePendingFloatFault() {
#if defined(__x86_64__) || defined(__i386__)
  __asm__ volatile("fwait" ::: "memory");
#endif
}

// For the lifetime of the guard no trap fires and no flag leaks out.
class FloatTrapsHeld {
 public:
  FloatTrapsHeld() { std::feholdexcept(&saved_); }
  ~FloatTrapsHeld() {
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetenv(&saved_);
  }
  FloatTrapsHeld(const FloatTrapsHeld&) = delete;
  FloatTrapsHeld& operator=(const FloatTrapsHeld&) = delete;

 private:
  std::fenv_t saved_;
};

}  // namespace logarix::platform
