// How a run ends in WebAssembly, which has no signals: the normal ends and
// the software unit's faults both arrive as a ProgramEnd.

#include <emscripten.h>

#include "platform/extended.h"
#include "platform/guarded_body.h"
#include "platform/program_end.h"
#include "x87/float_traps.h"

namespace logarix::platform {
namespace {

// The offset in the module's binary of a wasm frame of the call stack, as
// the engine writes it ("wasm-function[12]:0x3a4f"): frame 0 is the
// function that calls this one. 0 where the engine says nothing of it.
// clang-format off
EM_JS(int, logarix_code_offset, (int frame), {
  var offsets = [];
  var lines = (new Error()).stack.split('\n');
  for (var i = 0; i < lines.length; ++i) {
    var match = /wasm-function[[][0-9]+[]]:0x([0-9a-f]+)/.exec(lines[i]);
    if (match) offsets.push(parseInt(match[1], 16));
  }
  return frame < offsets.length ? offsets[frame] : 0;
});
// clang-format on

void LeaveGuardedRun(bool trapsFound) {
  if (!trapsFound) x87::DisableFloatTraps();
}

}  // namespace

// The place two calls up: past FaultHere or SoftFloatFault, at the code
// that called them.
[[gnu::noinline]] ExitState FaultAt(std::uint16_t code, const void*) {
  const auto place = static_cast<std::uint32_t>(logarix_code_offset(2));
  return {code, true, static_cast<std::uint16_t>(place >> 16),
          static_cast<std::uint16_t>(place & 0xFFFF)};
}

ExitState FaultHere(std::uint16_t code) {
  return FaultAt(code, nullptr);
}

void SoftFloatFault(unsigned flags) {
  x87::Status = 0;
  EndProgram(FaultAt(SoftFaultCode(flags), nullptr));
}

// Nothing to give back on a fatal signal: the page has none.
void RegisterEmergencyRestore(EmergencyRestore, void*) {}
void UnregisterEmergencyRestore(EmergencyRestore, void*) {}

ExitState RunGuarded(void (*body)(void*), void* context) {
  const bool trapsFound = x87::FloatTrapsEnabled();
  x87::EnableFloatTraps();
  return RunBodyToItsEnd(body, context, LeaveGuardedRun, trapsFound);
}

}  // namespace logarix::platform
