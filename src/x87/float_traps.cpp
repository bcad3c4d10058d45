#include "x87/float_traps.h"

namespace logarix::x87 {
namespace {

// The software unit traps the same three.
constexpr unsigned kSoftTrapped = x87::kInvalid | x87::kZeroDivide | x87::kOverflow;

#if defined(FE_INVALID) && defined(FE_DIVBYZERO) && defined(FE_OVERFLOW)
constexpr int kTrappedExceptions = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
#endif

bool enabled = false;  // outside the sections that hold them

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
#endif
}

void DisableHardwareTraps() {
#if defined(__GLIBC__)
  std::feclearexcept(FE_ALL_EXCEPT);
  fedisableexcept(FE_ALL_EXCEPT);
#elif defined(__APPLE__) && defined(__x86_64__)
  std::fesetenv(FE_DFL_ENV);
#endif
}

}  // namespace

void EnableFloatTraps() {
  if (enabled) return;
  enabled = true;
  x87::Status = 0;
  x87::Unmasked = kSoftTrapped;
  EnableHardwareTraps();
}

void DisableFloatTraps() {
  if (!enabled) return;
  enabled = false;
  x87::Status = 0;
  x87::Unmasked = 0;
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
