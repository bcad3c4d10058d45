#pragma once
// The host system's answers to the DOS services the program asks about, for
// the frontends that run on the real machine.

#include <cstdint>

#include "platform/machine.h"

namespace logarix::platform {

// The system's name and the first two numbers of its release (Linux 6.1).
OsVersion HostOsVersion();

// Free blocks of the current directory's file system, 0 when unknown.
std::uint64_t HostFreeClusters();

}  // namespace logarix::platform
