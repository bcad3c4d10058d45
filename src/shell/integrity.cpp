#include "shell/integrity.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/integrity_image.h"

namespace logarix::shell {

#if defined(__ELF__)
namespace {

// The stamp, filled in by the build after linking. The program never reads
// it from memory: the check reads the file.
[[gnu::used, gnu::section(".note.logarix"), gnu::aligned(4)]] const StampNote kStamp = {
    sizeof kStampNoteName, sizeof kStamp.checksum, kStampNoteType, "LOGARIX", {}};

bool Unchanged(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || info.st_size <= 0) return false;
  const auto size = static_cast<std::size_t>(info.st_size);
  // Mapped, not read: a fresh process finds the file's pages in the page
  // cache and maps them without a copy.
  void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (mapped == MAP_FAILED) return false;
  const auto* file = static_cast<const unsigned char*>(mapped);
  const auto layout = ReadImageLayout(file, size);
  const bool unchanged = layout && layout->stampAt != 0 && StoredChecksum(file, *layout) != 0 &&
                         ImageChecksum(file, *layout) == StoredChecksum(file, *layout);
  munmap(mapped, size);
  return unchanged;
}

}  // namespace

bool FileUnchanged(const char* path) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool unchanged = Unchanged(fd);
  close(fd);
  return unchanged;
}

// The running file itself, even when its name has since been replaced.
bool ExecutableUnchanged(OwnCodeSource) {
  return FileUnchanged("/proc/self/exe");
}

#elif defined(__EMSCRIPTEN__)
namespace {

// The stamp, in the module's data; the build writes the checksum into the
// module as the page embeds it. The check reads the code the script hands
// over, not this copy in memory, which it only touches so that the linker
// keeps it. Its checksum starts as ones: the linker leaves out the zeros
// that end a block of data, and the checksum needs its place.
[[gnu::used, gnu::aligned(4)]] const volatile StampNote kStamp = {
    sizeof kStampNoteName,
    sizeof kStamp.checksum,
    kStampNoteType,
    "LOGARIX",
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};

}  // namespace

// No executable files (and no FileUnchanged): the code the page carries
// is what there is to check.
bool ExecutableUnchanged(OwnCodeSource ownCode) {
  if (kStamp.type != kStampNoteType || ownCode == nullptr) return false;
  const std::span<const unsigned char> code = ownCode();
  const auto layout = ReadCodeLayout(code.data(), code.size());
  return layout && StoredChecksum(code.data(), *layout) != 0 &&
         ImageChecksum(code.data(), *layout) == StoredChecksum(code.data(), *layout);
}

#else
// Other executable formats carry no stamp: nothing to check against.
bool FileUnchanged(const char*) {
  return true;
}
bool ExecutableUnchanged(OwnCodeSource) {
  return true;
}
#endif

}  // namespace logarix::shell
