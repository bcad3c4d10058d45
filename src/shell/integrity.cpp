#include "shell/integrity.h"

#if defined(_WIN32)
#include <windows.h>

#include "host/windows_text.h"
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

#elif defined(_WIN32)
namespace {

// The stamp, in a read-only section of its own that the check finds in the
// file's section table; the build writes the checksum into the file. The
// program never reads it from memory: the check reads the file.
[[gnu::used, gnu::section(".logarix"), gnu::aligned(4)]] const StampNote kStamp = {
    sizeof kStampNoteName, sizeof kStamp.checksum, kStampNoteType, "LOGARIX", {}};

// The file's bytes as a mapped view, not read: a fresh process finds them
// in the system's cache.
bool Unchanged(HANDLE file) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size) || size.QuadPart <= 0) return false;
  const HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (mapping == nullptr) return false;
  const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  bool unchanged = false;
  if (view != nullptr) {
    const auto* bytes = static_cast<const unsigned char*>(view);
    const auto layout = ReadImageLayout(bytes, static_cast<std::size_t>(size.QuadPart));
    unchanged = layout && layout->stampAt != 0 && StoredChecksum(bytes, *layout) != 0 &&
                ImageChecksum(bytes, *layout) == StoredChecksum(bytes, *layout);
    UnmapViewOfFile(view);
  }
  CloseHandle(mapping);
  return unchanged;
}

bool WideFileUnchanged(const wchar_t* path) {
  const HANDLE file =
      CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool unchanged = Unchanged(file);
  CloseHandle(file);
  return unchanged;
}

}  // namespace

bool FileUnchanged(const char* path) {
  host::WideName name;
  return host::MakeWideName(name, path) && WideFileUnchanged(name.chars);
}

// The file the process was started from.
bool ExecutableUnchanged(OwnCodeSource) {
  host::WideName self;
  const DWORD capacity = static_cast<DWORD>(std::size(self.chars));
  const DWORD length = GetModuleFileNameW(nullptr, self.chars, capacity);
  return length > 0 && length < capacity && WideFileUnchanged(self.chars);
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
