#include "shell/integrity.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <optional>

#include "shell/integrity_image.h"

#if defined(__EMSCRIPTEN__)
#include <span>

#include "platform/web/own_code.h"
#endif

namespace logarix::shell {

#if defined(__ELF__)
// The running program's ELF header, where the linker placed it: the start of
// its image as loaded.
extern "C" [[gnu::visibility("hidden")]] const unsigned char __ehdr_start[];

namespace {

// The stamp, filled in by the build after linking. The check reads it from
// the file, whose bytes it judges.
[[gnu::used, gnu::section(".note.logarix"), gnu::aligned(4)]] const StampNote kStamp = {
    sizeof kStampNoteName, sizeof kStamp.checksum, kStampNoteType, "LOGARIX", {}};

// A file mapped, not read: a fresh process finds its pages in the page cache
// and maps only those it reads, without a copy.
struct MappedFile {
  const unsigned char* bytes = nullptr;
  std::size_t size = 0;

  explicit MappedFile(const char* path) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    void* mapped = MAP_FAILED;
    if (fstat(fd, &info) == 0 && info.st_size > 0)
      mapped = mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (mapped == MAP_FAILED) return;
    bytes = static_cast<const unsigned char*>(mapped);
    size = static_cast<std::size_t>(info.st_size);
  }
  ~MappedFile() {
    if (bytes != nullptr) munmap(const_cast<unsigned char*>(bytes), size);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
};

std::optional<ImageLayout> StampedLayout(const MappedFile& file) {
  if (file.bytes == nullptr) return std::nullopt;
  auto layout = ReadImageLayout(file.bytes, file.size);
  if (!layout || layout->stampAt == 0 || StoredChecksum(file.bytes, *layout) == 0)
    return std::nullopt;
  return layout;
}

// The covered ranges of the running program: those of its read-only
// segments as loaded, which are the file's bytes and mostly mapped already,
// the rest (the writable segment, which the loader changes) from the file.
// Nothing when the image in memory does not begin with the file's headers.
std::optional<RangeBytes> RunningRangeBytes(const MappedFile& file, const ImageLayout& layout) {
  const auto& loadedAt = layout.loadedAt;
  if (!loadedAt[0] || !loadedAt[1]) return std::nullopt;
  const std::uintptr_t image = reinterpret_cast<std::uintptr_t>(__ehdr_start) - *loadedAt[0];
  const auto loaded = [&](std::size_t i) {
    return reinterpret_cast<const unsigned char*>(image + *loadedAt[i]);
  };
  for (std::size_t i : {0, 1})
    if (std::memcmp(loaded(i), file.bytes + layout.covered[i].offset, layout.covered[i].size) != 0)
      return std::nullopt;
  RangeBytes bytes{};
  for (std::size_t i = 0; i < layout.coveredCount; ++i)
    bytes[i] = loadedAt[i] ? loaded(i) : file.bytes + layout.covered[i].offset;
  return bytes;
}

}  // namespace

bool FileUnchanged(const char* path) {
  const MappedFile file(path);
  const auto layout = StampedLayout(file);
  return layout && ImageChecksum(file.bytes, *layout) == StoredChecksum(file.bytes, *layout);
}

// The running file itself, even when its name has since been replaced. A
// debugger's breakpoint changes the code in memory: then the file alone
// decides.
bool ExecutableUnchanged() {
  const MappedFile file("/proc/self/exe");
  const auto layout = StampedLayout(file);
  if (!layout) return false;
  const std::uint64_t stored = StoredChecksum(file.bytes, *layout);
  const auto running = RunningRangeBytes(file, *layout);
  return (running && ImageChecksum(*running, *layout) == stored) ||
         ImageChecksum(file.bytes, *layout) == stored;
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

// No files: the page's own code is what there is to check.
bool FileUnchanged(const char*) {
  return ExecutableUnchanged();
}

bool ExecutableUnchanged() {
  if (kStamp.type != kStampNoteType) return false;
  const std::span<const unsigned char> code = platform::OwnCode();
  const auto layout = ReadCodeLayout(code.data(), code.size());
  return layout && StoredChecksum(code.data(), *layout) != 0 &&
         ImageChecksum(code.data(), *layout) == StoredChecksum(code.data(), *layout);
}

#else
// Other executable formats carry no stamp: nothing to check against.
bool FileUnchanged(const char*) {
  return true;
}
bool ExecutableUnchanged() {
  return true;
}
#endif

}  // namespace logarix::shell
