#pragma once
// The host system's answers to the DOS services the program asks about, for
// the frontends that run on the real machine.

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace logarix::host {

// The host system as the program reports it: a name (DOS, Linux) and version.
struct OsVersion {
  std::string_view name;  // static storage
  std::uint8_t major = 0;
  std::uint8_t minor = 0;
};

// The system's name and the first two numbers of its release (Linux 6.1).
OsVersion HostOsVersion();

// Free blocks of the current directory's file system, 0 when unknown.
std::uint64_t HostFreeClusters();

// An environment variable's value; empty where it is not set.
inline std::string_view EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace logarix::host
