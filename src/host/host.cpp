#include "host/host.h"

#include <sys/statvfs.h>
#include <sys/utsname.h>

namespace logarix::host {
namespace {

std::uint8_t ReadNumber(const char*& p) {
  unsigned n = 0;
  while (*p >= '0' && *p <= '9') {
    if (n < 255) n = n * 10 + static_cast<unsigned>(*p - '0');
    ++p;
  }
  return static_cast<std::uint8_t>(n < 255 ? n : 255);
}

// The name that OsVersion points into lives as long as the process.
utsname host;

}  // namespace

OsVersion HostOsVersion() {
  if (uname(&host) != 0) return {"Unix", 0, 0};
  const char* p = host.release;
  const std::uint8_t major = ReadNumber(p);
  std::uint8_t minor = 0;
  if (*p == '.') minor = ReadNumber(++p);
  return {host.sysname, major, minor};
}

std::uint64_t HostFreeClusters() {
  struct statvfs fs {};
  return statvfs(".", &fs) == 0 ? fs.f_bavail : 0;
}

}  // namespace logarix::host
