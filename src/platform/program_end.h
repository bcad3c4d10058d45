#pragma once
// How a run of the program ends: normally, by a fatal check or user break
// (ProgramEnd thrown through the program's frames), or by a run-time fault
// (a trapped signal routed back to the runner).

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
// zero and overflow enabled, and fatal signals routed back here. Returns how
// the body ended; an exception other than ProgramEnd passes through.
ExitState RunGuarded(void (*body)());

// The place of a code address, as two numbers: the offset from the start of
// the executable's image, split into its high and low 16 bits.
ExitState FaultAt(std::uint16_t code, const void* address);

// Called from a fault handler when no run is guarded: undoes what a frontend
// changed, with async-signal-safe calls only.
inline void (*EmergencyRestore)() = nullptr;

}  // namespace logarix::platform
