#include "platform/program_end.h"

#include <setjmp.h>
#include <signal.h>

#include <cstdint>
#include <iterator>

#include "platform/guarded_body.h"
#include "platform/native_fault_route.h"
#include "x87/float_traps.h"

#if defined(__linux__)
extern "C" char __executable_start;
#else
#include <dlfcn.h>
#endif

namespace logarix::platform {
namespace {

constexpr int kRoutedSignals[] = {SIGFPE, SIGSEGV, SIGBUS, SIGILL, SIGABRT};

// The routing of fatal signals, one for the whole process and installed
// once: a fault inside a guarded run jumps back to it, any other ends the
// process after the frontends' emergency restores.
bool routed = false;
struct sigaction foundActions[std::size(kRoutedSignals)];  // to die as they would have it
alignas(16) char alternateStack[64 * 1024];                // for a fault of stack overflow

sigjmp_buf guardedRun;
volatile sig_atomic_t runIsGuarded = 0;
ExitState faultState;  // written by the handler before it jumps back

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

// Outside a guarded run: the terminal and the like given back, then the
// action found for the signal, which for a fault is to end the process.
void DieOf(int signal) {
  RunEmergencyRestores();
  for (std::size_t i = 0; i < std::size(kRoutedSignals); ++i)
    if (kRoutedSignals[i] == signal) sigaction(signal, &foundActions[i], nullptr);
  raise(signal);
}

void OnFatalSignal(int signal, siginfo_t* info, void* context) {
  if (!runIsGuarded) {
    DieOf(signal);
    return;
  }
  ExitState state = FaultAt(FaultCode(signal, info->si_code), FaultingInstruction(info, context));
  if (signal == SIGABRT) state.hasLocation = false;
  faultState = state;
  // Back to RunGuarded, across the body's frames: they own nothing (the
  // rule at RunGuarded), so that skipping them loses nothing.
  siglongjmp(guardedRun, 1);
}

}  // namespace

void RouteFaults() {
  if (routed) return;
  routed = true;
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kRoutedSignals); ++i)
    sigaction(kRoutedSignals[i], &action, &foundActions[i]);
}

namespace {

// The traps as the run found them.
void LeaveGuardedRun(bool trapsFound) {
  runIsGuarded = 0;
  if (!trapsFound) x87::DisableFloatTraps();
}

}  // namespace

std::uintptr_t ImageStart([[maybe_unused]] const void* address) {
#if defined(__linux__)
  return reinterpret_cast<std::uintptr_t>(&__executable_start);
#else
  Dl_info info{};
  dladdr(address, &info);
  return reinterpret_cast<std::uintptr_t>(info.dli_fbase);
#endif
}

ExitState RunGuarded(void (*body)(void*), void* context) {
  RouteFaults();
  const bool trapsFound = x87::FloatTrapsEnabled();
  // The signal mask is not saved with the jump buffer, which would cost a
  // system call a run: the handler blocks nothing, so the jump back leaves
  // the mask as the fault found it.
  if (sigsetjmp(guardedRun, 0) != 0) {
    runIsGuarded = 0;
    x87::ResetFloatTraps(trapsFound);
    return faultState;
  }
  runIsGuarded = 1;
  x87::EnableFloatTraps();
  return RunBodyToItsEnd(body, context, LeaveGuardedRun, trapsFound);
}

}  // namespace logarix::platform
