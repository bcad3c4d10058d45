#include "x87/float_traps.h"

#if defined(_WIN32)
#include <float.h>
#endif

namespace logarix::x87 {
namespace {

// The software unit traps the same three.
constexpr unsigned kSoftTrapped = kInvalid | kZeroDivide | kOverflow;

#if defined(FE_INVALID) && defined(FE_DIVBYZERO) && defined(FE_OVERFLOW)
constexpr int kTrappedExceptions = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
#endif

bool enabled = false;  // outside the sections that hold them

#if defined(_WIN32) && defined(__x86_64__)
// The exception mask bits of the x87 control word, in the order of its
// status flags (FE_INVALID and the others are those flags here).
constexpr unsigned short kX87AllMasks = 0x3F;

void SetX87Masks(unsigned short masks) {
  unsigned short control;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  control = static_cast<unsigned short>((control & ~kX87AllMasks) | masks);
  __asm__ volatile("fldcw %0" : : "m"(control));
}
#endif

void EnableHardwareTraps() {
#if defined(__GLIBC__)
  std::feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(kTrappedExceptions);
#elif defined(__APPLE__) && defined(__x86_64__)
  std::feclearexcept(FE_ALL_EXCEPT);
  std::fenv_t env;
  std::fegetenv(&env);
  env.__control &= ~kTrappedExceptions;
  env.__mxcsr &= ~(kTrappedExceptions << 7);
  std::fesetenv(&env);
#elif defined(_WIN32) && defined(__x86_64__)
  // On x86-64 _controlfp sets the SSE unit's masks only; the x87's, which
  // the extended arithmetic uses, are set in its own control word.
  std::feclearexcept(FE_ALL_EXCEPT);
  _controlfp(_MCW_EM & ~(_EM_INVALID | _EM_ZERODIVIDE | _EM_OVERFLOW), _MCW_EM);
  SetX87Masks(kX87AllMasks & ~kTrappedExceptions);
#endif
}

void DisableHardwareTraps() {
#if defined(__GLIBC__)
  std::feclearexcept(FE_ALL_EXCEPT);
  fedisableexcept(FE_ALL_EXCEPT);
#elif defined(__APPLE__) && defined(__x86_64__)
  std::fesetenv(FE_DFL_ENV);
#elif defined(_WIN32) && defined(__x86_64__)
  std::feclearexcept(FE_ALL_EXCEPT);
  _controlfp(_MCW_EM, _MCW_EM);
  SetX87Masks(kX87AllMasks);
#endif
}

}  // namespace

void EnableFloatTraps() {
  if (enabled) return;
  enabled = true;
  Status = 0;
  Unmasked = kSoftTrapped;
  EnableHardwareTraps();
}

void DisableFloatTraps() {
  if (!enabled) return;
  enabled = false;
  Status = 0;
  Unmasked = 0;
  DisableHardwareTraps();
}

bool FloatTrapsEnabled() {
  return enabled;
}

void ResetFloatTraps(bool on) {
  enabled = !on;
  if (on) {
    EnableFloatTraps();
  } else {
    DisableFloatTraps();
  }
}

}  // namespace logarix::x87
