#include "platform/float_traps.h"

namespace logarix::platform {
namespace {

constexpr int kTrappedExceptions = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

bool enabled = false;  // outside the sections that hold them

}  // namespace

void EnableFloatTraps() {
  if (enabled) return;
  enabled = true;
  std::feclearexcept(FE_ALL_EXCEPT);
#if defined(__GLIBC__)
  feenableexcept(kTrappedExceptions);
#elif defined(__APPLE__) && defined(__x86_64__)
  std::fenv_t env;
  std::fegetenv(&env);
  env.__control &= ~kTrappedExceptions;
  env.__mxcsr &= ~(kTrappedExceptions << 7);
  std::fesetenv(&env);
#endif
}

void DisableFloatTraps() {
  if (!enabled) return;
  enabled = false;
  std::feclearexcept(FE_ALL_EXCEPT);
#if defined(__GLIBC__)
  fedisableexcept(FE_ALL_EXCEPT);
#else
  std::fesetenv(FE_DFL_ENV);
#endif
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

}  // namespace logarix::platform
