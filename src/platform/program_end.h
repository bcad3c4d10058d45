#pragma once
// How a run of the program ends: normally, by a fatal check or user break
// (ProgramEnd thrown through the program's frames), or by a run-time fault
// (a fatal signal, routed back to the runner by the one routing of faults
// that the process has).

#include <cstdint>

namespace logarix::platform {

struct ExitState {
  std::uint16_t code = 0;
  bool hasLocation = false;  // a fault: segment and offset identify the place
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

inline constexpr std::uint16_t kFaultDivideByZero = 200;
inline constexpr std::uint16_t kFaultOverflow = 205;
inline constexpr std::uint16_t kFaultInvalidOperation = 207;
inline constexpr std::uint16_t kFaultMemoryAccess = 216;  // SIGSEGV, SIGBUS, SIGILL
inline constexpr std::uint16_t kFaultAbort = 217;         // SIGABRT
inline constexpr std::uint16_t kExitUserBreak = 255;

struct ProgramEnd {
  ExitState state;
};

[[noreturn]] inline void EndProgram(ExitState state) {
  throw ProgramEnd{state};
}

// Runs body with floating-point traps for invalid operation, division by
// zero and overflow enabled, and leaves the traps as it found them. Returns
// how the body ended: normally, by a ProgramEnd, or by a fatal signal (a
// trap, a bad access, an abort), which comes back with its fault code and
// place. An exception other than ProgramEnd passes through. Guarded runs do
// not nest. The body is called with the context given.
//
// A fault leaves the body by a jump that runs no destructor. So while a
// body runs, no frame of it, nor of what it calls, may own a resource: its
// locals are plain data and fixed buffers, never a std::string, a vector or
// a guard object (see WithFloatTrapsHeld); what must outlive a call lives
// in the program's state. The traps are put back here; the signal mask
// stays as the fault found it, and a frontend that changes the mask sets
// it again at its next wait.
ExitState RunGuarded(void (*body)(void* context), void* context);

// The same for a body that works on a record of the caller's.
template <typename Context>
ExitState RunGuarded(void (*body)(Context& context), Context& context) {
  struct Call {
    void (*body)(Context&);
    Context* context;
  } call{body, &context};
  return RunGuarded([](void* c) { static_cast<Call*>(c)->body(*static_cast<Call*>(c)->context); },
                    &call);
}

// The same for a body that needs nothing.
inline ExitState RunGuarded(void (*body)()) {
  return RunGuarded([](void* b) { (*static_cast<void (**)()>(b))(); }, &body);
}

// The place of a code address, as two numbers: the offset from the start of
// the executable's image, split into its high and low 16 bits. In the
// browser, where code has no addresses, the offset in the WebAssembly module
// of the code that called FaultHere.
ExitState FaultAt(std::uint16_t code, const void* address);

// A fault at the place that calls this.
[[gnu::noinline]] ExitState FaultHere(std::uint16_t code);

// A frontend's emergency restore gives back what the frontend changed (a
// terminal's modes, say) with async-signal-safe calls only. A fatal signal
// outside a guarded run calls every one registered, newest first; then the
// process dies of the signal as if nothing had caught it.
// Up to four may be registered at once.
using EmergencyRestore = void (*)(void* context);
void RegisterEmergencyRestore(EmergencyRestore restore, void* context);
void UnregisterEmergencyRestore(EmergencyRestore restore, void* context);

}  // namespace logarix::platform
