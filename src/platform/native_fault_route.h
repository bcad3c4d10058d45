#pragma once
// What the fault routes of the native systems share (program_end.cpp with
// signals, program_end_windows.cpp with structured exceptions): the place
// of a fault, and the frontends' emergency restores, kept in a fixed list
// that a fault handler may walk. Each route supplies the two below.

#include <cstdint>

#include "platform/program_end.h"

namespace logarix::platform {

// Installs the route's handlers, once for the whole process.
void RouteFaults();

// The start of the executable's image that holds a code address.
std::uintptr_t ImageStart(const void* address);

// Every restore registered, newest first; once a process, so that a fault
// inside one of them ends it at once.
void RunEmergencyRestores();

}  // namespace logarix::platform
