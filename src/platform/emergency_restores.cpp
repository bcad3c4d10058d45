#include "platform/emergency_restores.h"

#include <csignal>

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

void AddEmergencyRestore(EmergencyRestore restore, void* context) {
  if (emergencyRestoreCount == kMostEmergencyRestores) return;
  emergencyRestores[emergencyRestoreCount] = {restore, context};
  emergencyRestoreCount = emergencyRestoreCount + 1;  // only now may a handler call it
}

void RemoveEmergencyRestore(EmergencyRestore restore, void* context) {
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
