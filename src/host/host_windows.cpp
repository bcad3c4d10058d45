#include <windows.h>

#include "host/host.h"

namespace logarix::host {
namespace {

// RtlGetVersion answers the version that runs; GetVersionEx answers an
// older one to a program whose manifest does not name the newer systems.
using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);

constexpr std::uint64_t kUnknownClusterBytes = 4096;

std::uint8_t Saturated(DWORD n) {
  return static_cast<std::uint8_t>(n < 255 ? n : 255);
}

}  // namespace

OsVersion HostOsVersion() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  const auto rtlGetVersion = reinterpret_cast<RtlGetVersionFunction>(
      reinterpret_cast<void*>(ntdll != nullptr ? GetProcAddress(ntdll, "RtlGetVersion") : nullptr));
  if (rtlGetVersion == nullptr || rtlGetVersion(&info) != 0) return {"Windows", 0, 0};
  return {"Windows", Saturated(info.dwMajorVersion), Saturated(info.dwMinorVersion)};
}

// The space this user may still fill on the current directory's drive (a
// quota counts), in the drive's clusters.
std::uint64_t HostFreeClusters() {
  ULARGE_INTEGER available{};
  if (!GetDiskFreeSpaceExW(nullptr, &available, nullptr, nullptr)) return 0;
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
  std::uint64_t clusterBytes = kUnknownClusterBytes;
  if (GetDiskFreeSpaceW(nullptr, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters) &&
      sectorsPerCluster != 0 && bytesPerSector != 0)
    clusterBytes = std::uint64_t{sectorsPerCluster} * bytesPerSector;
  return available.QuadPart / clusterBytes;
}

}  // namespace logarix::host
