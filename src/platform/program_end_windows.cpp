// How a run ends on Windows: the normal ends as a ProgramEnd, the faults
// (floating-point traps, integer division by zero, bad accesses) as
// structured exceptions, which come back to the guarded run they happened
// in. An abort is the C run-time's SIGABRT, as elsewhere.

#include <malloc.h>
#include <windows.h>

#include <csignal>
#include <cstdint>

#include "platform/guarded_body.h"
#include "platform/native_fault_route.h"
#include "platform/program_end.h"
#include "x87/float_traps.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace logarix::platform {
namespace {

// The exception flags of the x87's status word and of the SSE unit's
// MXCSR, in the same order in both; MXCSR's masks lie 7 bits higher.
constexpr unsigned kFlagInvalid = 0x01, kFlagZeroDivide = 0x04, kFlagOverflow = 0x08;
constexpr unsigned kAllFlags = 0x3F;
constexpr int kSseMaskShift = 7;
// The units' state after FNINIT and at a thread's start: 64-bit precision,
// rounding to nearest, every exception masked; in FXSAVE's tag byte, 0 is
// every register empty.
constexpr WORD kX87InitialControl = 0x037F;
constexpr BYTE kX87AllEmpty = 0;
constexpr DWORD kSseInitialControl = 0x1F80;

// The landing's stack, its top as a call would leave it: 16-byte aligned
// before the call, with room for the callee's home area above.
alignas(16) char landingStack[64 * 1024];
constexpr std::size_t kLandingHeadroom = 64;

bool routed = false;
LPTOP_LEVEL_EXCEPTION_FILTER foundFilter = nullptr;  // the run-time's, which the last chance calls
void* guardedRun[5];                                 // __builtin_setjmp's buffer
volatile LONG runIsGuarded = 0;
ExitState faultState;  // written by the handlers before they land

// A trapped condition of either unit, judged in the order of the traps:
// invalid operation, division by zero, overflow; 0 when none is raised.
std::uint16_t RaisedFloatFault(const CONTEXT& context) {
  const unsigned x87 = context.FltSave.StatusWord & ~context.FltSave.ControlWord & kAllFlags;
  const unsigned sse = context.MxCsr & ~(context.MxCsr >> kSseMaskShift) & kAllFlags;
  const unsigned raised = x87 | sse;
  if (raised & kFlagInvalid) return kFaultInvalidOperation;
  if (raised & kFlagZeroDivide) return kFaultDivideByZero;
  if (raised & kFlagOverflow) return kFaultOverflow;
  return 0;
}

// The fault code of an exception; 0 for those that are no fault (a C++
// exception, a debugger's breakpoint and the like), which pass on.
std::uint16_t FaultCode(DWORD exception, const CONTEXT& context) {
  switch (exception) {
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case STATUS_FLOAT_MULTIPLE_FAULTS:
    case STATUS_FLOAT_MULTIPLE_TRAPS:
      if (const std::uint16_t raised = RaisedFloatFault(context)) return raised;
      if (exception == EXCEPTION_FLT_DIVIDE_BY_ZERO) return kFaultDivideByZero;
      if (exception == EXCEPTION_FLT_OVERFLOW) return kFaultOverflow;
      return kFaultInvalidOperation;
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:  // the most negative number divided by -1, the same trap
      return kFaultDivideByZero;
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_STACK_OVERFLOW:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
      return kFaultMemoryAccess;
    default:
      return 0;
  }
}

bool InOwnImage(const void* address) {
  const auto* base = reinterpret_cast<const unsigned char*>(&__ImageBase);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + __ImageBase.e_lfanew);
  const auto* at = static_cast<const unsigned char*>(address);
  return at >= base && at < base + nt->OptionalHeader.SizeOfImage;
}

// Back to RunGuarded, across the body's frames: they own nothing (the
// rule at RunGuarded), so that skipping them loses nothing.
[[noreturn, gnu::noinline]] void LandInGuardedRun() {
  __builtin_longjmp(guardedRun, 1);
}

// The faulting thread goes on at the landing with both units as a fresh
// thread has them, as after a signal handler's jump on Linux: the x87's
// stack emptied of what the faulting expression left on it, no flag
// raised, every trap masked until the run sets them as it found them.
LONG Land(EXCEPTION_POINTERS* pointers, std::uint16_t code) {
  faultState = FaultAt(code, pointers->ExceptionRecord->ExceptionAddress);
  CONTEXT& context = *pointers->ContextRecord;
  context.FltSave.ControlWord = kX87InitialControl;
  context.FltSave.StatusWord = 0;
  context.FltSave.TagWord = kX87AllEmpty;
  context.MxCsr = kSseInitialControl;
  context.FltSave.MxCsr = kSseInitialControl;
  const auto top = reinterpret_cast<std::uintptr_t>(landingStack + sizeof landingStack);
  context.Rsp = top - kLandingHeadroom - sizeof(void*);
  context.Rip = reinterpret_cast<DWORD64>(&LandInGuardedRun);
  return EXCEPTION_CONTINUE_EXECUTION;
}

// First chance: a fault of the program's own code in a guarded run. A
// library's code may handle its faults itself, and keeps them until the
// last chance.
LONG WINAPI OnFirstChance(EXCEPTION_POINTERS* pointers) {
  if (!runIsGuarded || !InOwnImage(pointers->ExceptionRecord->ExceptionAddress))
    return EXCEPTION_CONTINUE_SEARCH;
  const std::uint16_t code =
      FaultCode(pointers->ExceptionRecord->ExceptionCode, *pointers->ContextRecord);
  return code != 0 ? Land(pointers, code) : EXCEPTION_CONTINUE_SEARCH;
}

// Last chance, a fault that nothing handled: in a guarded run it ends the
// run; outside one the console and the like are given back, and the
// process ends as it would have.
LONG WINAPI OnUnhandled(EXCEPTION_POINTERS* pointers) {
  const std::uint16_t code =
      FaultCode(pointers->ExceptionRecord->ExceptionCode, *pointers->ContextRecord);
  if (code != 0 && runIsGuarded) return Land(pointers, code);
  if (code != 0) RunEmergencyRestores();
  return foundFilter != nullptr ? foundFilter(pointers) : EXCEPTION_CONTINUE_SEARCH;
}

// The C run-time resets the handler to the default before it calls it.
void OnAbort(int) {
  if (runIsGuarded) {
    std::signal(SIGABRT, OnAbort);
    faultState = {kFaultAbort};
    LandInGuardedRun();
  }
  RunEmergencyRestores();
  std::raise(SIGABRT);
}

}  // namespace

void RouteFaults() {
  if (routed) return;
  routed = true;
  AddVectoredExceptionHandler(1, OnFirstChance);
  foundFilter = SetUnhandledExceptionFilter(OnUnhandled);
  std::signal(SIGABRT, OnAbort);
}

std::uintptr_t ImageStart(const void*) {
  return reinterpret_cast<std::uintptr_t>(&__ImageBase);
}

namespace {

void LeaveGuardedRun(bool trapsFound) {
  runIsGuarded = 0;
  if (!trapsFound) x87::DisableFloatTraps();
}

}  // namespace

ExitState RunGuarded(void (*body)(void*), void* context) {
  RouteFaults();
  const bool trapsFound = x87::FloatTrapsEnabled();
  if (__builtin_setjmp(guardedRun) != 0) {
    runIsGuarded = 0;
    x87::ResetFloatTraps(trapsFound);
    // A stack overflow used the guard page at the stack's end: a new one,
    // so that the next overflow is caught as well.
    _resetstkoflw();
    return faultState;
  }
  runIsGuarded = 1;
  x87::EnableFloatTraps();
  return RunBodyToItsEnd(body, context, LeaveGuardedRun, trapsFound);
}

}  // namespace logarix::platform
