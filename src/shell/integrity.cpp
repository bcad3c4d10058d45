#include "shell/integrity.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "shell/integrity_checksum.h"

#if defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

namespace logarix::shell {
namespace {

// The stamp record; the build writes the checksum after linking. Volatile so
// that the value is read from the loaded image, never folded at compile time.
[[gnu::used]] const volatile IntegrityStamp kStamp = {
    {kStampMagic[0],  kStampMagic[1],  kStampMagic[2],  kStampMagic[3],  kStampMagic[4],
     kStampMagic[5],  kStampMagic[6],  kStampMagic[7],  kStampMagic[8],  kStampMagic[9],
     kStampMagic[10], kStampMagic[11], kStampMagic[12], kStampMagic[13], kStampMagic[14],
     kStampMagic[15], kStampMagic[16], kStampMagic[17], kStampMagic[18], kStampMagic[19],
     kStampMagic[20], kStampMagic[21], kStampMagic[22], kStampMagic[23]},
    0};

bool OwnPath(char* path, std::size_t size) {
#if defined(__APPLE__)
  auto length = static_cast<std::uint32_t>(size);
  return _NSGetExecutablePath(path, &length) == 0;
#else
  const ssize_t n = readlink("/proc/self/exe", path, size - 1);
  if (n <= 0) return false;
  path[n] = '\0';
  return true;
#endif
}

}  // namespace

bool ExecutableUnchanged() {
  char path[PATH_MAX];
  if (!OwnPath(path, sizeof path)) return false;
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  if (fstat(fd, &info) != 0 || info.st_size <= 0) {
    close(fd);
    return false;
  }
  const auto size = static_cast<std::size_t>(info.st_size);
  void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (mapped == MAP_FAILED) return false;
  const auto* bytes = static_cast<const unsigned char*>(mapped);

  char magic[sizeof kStamp.magic];
  for (std::size_t i = 0; i < sizeof magic; ++i) magic[i] = kStamp.magic[i];
  const std::uint64_t expected = kStamp.checksum;
  bool unchanged = false;
  const std::size_t at = FindStamp(bytes, size, magic);
  if (at != size && expected != 0) {
    const std::size_t field = at + offsetof(IntegrityStamp, checksum);
    unchanged = FileChecksum(bytes, size, field, 8) == expected;
  }
  munmap(mapped, size);
  return unchanged;
}

}  // namespace logarix::shell
