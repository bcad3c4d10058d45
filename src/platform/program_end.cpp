#include "platform/program_end.h"

#include <setjmp.h>
#include <signal.h>
#include <unistd.h>

#include <cfenv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/float_traps.h"

#if defined(__linux__)
extern "C" char __executable_start;
#else
#include <dlfcn.h>
#endif

namespace logarix::platform {
namespace {

constexpr int kTrappedExceptions = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
constexpr int kRoutedSignals[] = {SIGFPE, SIGSEGV, SIGBUS, SIGILL, SIGABRT};

sigjmp_buf guardedRun;
volatile sig_atomic_t runIsGuarded = 0;
ExitState faultState;  // written by the handler before it jumps back
struct sigaction previousActions[sizeof kRoutedSignals / sizeof kRoutedSignals[0]];
alignas(16) char alternateStack[64 * 1024];

std::uint16_t FaultCode(int signal, int siCode) {
  if (signal == SIGFPE) {
    switch (siCode) {
      case FPE_FLTDIV:
      case FPE_INTDIV:
        return kFaultDivideByZero;
      case FPE_FLTOVF:
        return kFaultOverflow;
      default:
        return kFaultInvalidOperation;
    }
  }
  if (signal == SIGABRT) return kFaultAbort;
  return kFaultMemoryAccess;
}

const void* FaultingInstruction([[maybe_unused]] const siginfo_t* info, void* context) {
  const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__linux__) && defined(__x86_64__)
  return reinterpret_cast<const void*>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__APPLE__) && defined(__x86_64__)
  return reinterpret_cast<const void*>(uc->uc_mcontext->__ss.__rip);
#elif defined(__APPLE__) && defined(__aarch64__)
  return reinterpret_cast<const void*>(uc->uc_mcontext->__ss.__pc);
#else
  (void)uc;
  return info->si_addr;
#endif
}

void OnFault(int signal, siginfo_t* info, void* context) {
  ExitState state = FaultAt(FaultCode(signal, info->si_code), FaultingInstruction(info, context));
  if (signal == SIGABRT) state.hasLocation = false;
  if (runIsGuarded) {
    faultState = state;
    siglongjmp(guardedRun, 1);
  }
  if (EmergencyRestore) EmergencyRestore();
  _exit(state.code);
}

void RouteFaults() {
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_sigaction = OnFault;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kRoutedSignals); ++i)
    sigaction(kRoutedSignals[i], &action, &previousActions[i]);
}

void UnrouteFaults() {
  for (std::size_t i = 0; i < std::size(kRoutedSignals); ++i)
    sigaction(kRoutedSignals[i], &previousActions[i], nullptr);
}

}  // namespace

void EnableFloatTraps() {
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
  std::feclearexcept(FE_ALL_EXCEPT);
#if defined(__GLIBC__)
  fedisableexcept(FE_ALL_EXCEPT);
#else
  std::fesetenv(FE_DFL_ENV);
#endif
}

ExitState FaultAt(std::uint16_t code, const void* address) {
#if defined(__linux__)
  const auto base = reinterpret_cast<std::uintptr_t>(&__executable_start);
#else
  Dl_info info{};
  dladdr(address, &info);
  const auto base = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
#endif
  const std::uintptr_t place = reinterpret_cast<std::uintptr_t>(address) - base;
  return {code, true, static_cast<std::uint16_t>(place >> 16),
          static_cast<std::uint16_t>(place & 0xFFFF)};
}

namespace {

void LeaveGuardedRun() {
  runIsGuarded = 0;
  DisableFloatTraps();
  UnrouteFaults();
}

// The body and its normal ends. Kept apart from the function that holds the
// jump buffer, so that no frame mixes a setjmp with exception handling.
[[gnu::noinline]] ExitState RunBody(void (*body)()) {
  try {
    body();
  } catch (const ProgramEnd& end) {
    LeaveGuardedRun();
    return end.state;
  } catch (...) {
    LeaveGuardedRun();
    throw;
  }
  LeaveGuardedRun();
  return {};
}

}  // namespace

ExitState RunGuarded(void (*body)()) {
  RouteFaults();
  if (sigsetjmp(guardedRun, 1) != 0) {
    LeaveGuardedRun();
    return faultState;
  }
  runIsGuarded = 1;
  EnableFloatTraps();
  return RunBody(body);
}

}  // namespace logarix::platform
