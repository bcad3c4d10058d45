#pragma once
// The frontends' emergency restores as the fault routes of the native
// systems keep them (program_end.cpp with signals, program_end_windows.cpp
// with structured exceptions): a fixed list that a fault handler may walk.

#include "platform/program_end.h"

namespace logarix::platform {

void AddEmergencyRestore(EmergencyRestore restore, void* context);
void RemoveEmergencyRestore(EmergencyRestore restore, void* context);

// Every restore registered, newest first; once a process, so that a fault
// inside one of them ends it at once.
void RunEmergencyRestores();

}  // namespace logarix::platform
