#include "platform/native_fault_route.h"

#include <csignal>

#include "platform/extended.h"

namespace logarix::platform {
namespace {

constexpr int kMostEmergencyRestores = 4;

struct RegisteredRestore {
  EmergencyRestore restore = nullptr;
  void* context = nullptr;
};
RegisteredRestore emergencyRestores[kMostEmergencyRestores];
volatile std::sig_atomic_t emergencyRestoreCount = 0;
volatile std::sig_atomic_t restoring = 0;

}  // namespace

ExitState FaultAt(std::uint16_t code, const void* address) {
  const std::uintptr_t place = reinterpret_cast<std::uintptr_t>(address) - ImageStart(address);
  return {code, true, static_cast<std::uint16_t>(place >> 16),
          static_cast<std::uint16_t>(place & 0xFFFF)};
}

ExitState FaultHere(std::uint16_t code) {
  return FaultAt(code, __builtin_return_address(0));
}

// At the code whose arithmetic raised the flags.
void SoftFloatFault(unsigned flags) {
  x87::Status = 0;
  EndProgram(FaultAt(SoftFaultCode(flags), __builtin_return_address(0)));
}

void RegisterEmergencyRestore(EmergencyRestore restore, void* context) {
  RouteFaults();
  if (emergencyRestoreCount == kMostEmergencyRestores) return;
  emergencyRestores[emergencyRestoreCount] = {restore, context};
  emergencyRestoreCount = emergencyRestoreCount + 1;  // only now may a handler call it
}

void UnregisterEmergencyRestore(EmergencyRestore restore, void* context) {
  std::sig_atomic_t kept = 0;
  for (std::sig_atomic_t i = 0; i < emergencyRestoreCount; ++i) {
    const RegisteredRestore entry = emergencyRestores[i];
    if (entry.restore != restore || entry.context != context) emergencyRestores[kept++] = entry;
  }
  emergencyRestoreCount = kept;
}

void RunEmergencyRestores() {
  if (restoring) return;
  restoring = 1;
  for (std::sig_atomic_t i = emergencyRestoreCount; i-- > 0;)
    emergencyRestores[i].restore(emergencyRestores[i].context);
}

}  // namespace logarix::platform
