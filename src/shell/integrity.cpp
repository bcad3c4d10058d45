#include "shell/integrity.h"

#if defined(_WIN32)
#include <windows.h>

#include "host/windows_text.h"
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/auxv.h>
#endif
#endif

#include <cerrno>

#include "shell/integrity_image.h"

namespace logarix::shell {

#if defined(__ELF__)
namespace {

// The stamp, filled in by the build after linking. The program never reads
// it from memory: the check reads the file.
[[gnu::used, gnu::section(".note.logarix"), gnu::aligned(4)]] const StampNote kStamp = {
    sizeof kStampNoteName, sizeof kStamp.checksum, kStampNoteType, "LOGARIX", {}};

OwnCodeCheck Unreadable(int error) {
  return {OwnCodeVerdict::Unreadable, error};
}

OwnCodeCheck Judge(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return Unreadable(errno);
  if (info.st_size <= 0) return {OwnCodeVerdict::Damaged};
  const auto size = static_cast<std::size_t>(info.st_size);
  // Mapped, not read: a fresh process finds the file's pages in the page
  // cache and maps them without a copy.
  void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (mapped == MAP_FAILED) return Unreadable(errno);
  const auto* file = static_cast<const unsigned char*>(mapped);
  const bool unchanged = StampMatches(file, ReadImageLayout(file, size));
  munmap(mapped, size);
  return {unchanged ? OwnCodeVerdict::Unchanged : OwnCodeVerdict::Damaged};
}

// The name the program was started by, relative to the directory it was
// started in, which nothing has changed yet; null where unknown.
const char* StartedAs() {
#if defined(__linux__)
  return reinterpret_cast<const char*>(getauxval(AT_EXECFN));
#else
  return nullptr;
#endif
}

}  // namespace

OwnCodeCheck CheckFile(const char* path) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Unreadable(errno);
  const OwnCodeCheck found = Judge(fd);
  close(fd);
  return found;
}

// The running file itself, even when its name has since been replaced.
// Where there is no /proc (a bare chroot, a minimal container), the file
// by the name it was started as.
OwnCodeCheck CheckExecutable(OwnCodeSource) {
  const OwnCodeCheck found = CheckFile("/proc/self/exe");
  if (found.verdict != OwnCodeVerdict::Unreadable || found.error != ENOENT) return found;
  const char* name = StartedAs();
  return name != nullptr ? CheckFile(name) : found;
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

// No executable files (and no CheckFile): the code the page carries is
// what there is to check.
OwnCodeCheck CheckExecutable(OwnCodeSource ownCode) {
  if (kStamp.type != kStampNoteType) return {OwnCodeVerdict::Damaged};
  const std::span<const unsigned char> code =
      ownCode ? ownCode() : std::span<const unsigned char>();
  if (code.empty()) return {OwnCodeVerdict::Unreadable, 0};
  const bool unchanged = StampMatches(code.data(), ReadCodeLayout(code.data(), code.size()));
  return {unchanged ? OwnCodeVerdict::Unchanged : OwnCodeVerdict::Damaged};
}

#elif defined(_WIN32)
namespace {

// The stamp, in a read-only section of its own that the check finds in the
// file's section table; the build writes the checksum into the file. The
// program never reads it from memory: the check reads the file.
[[gnu::used, gnu::section(".logarix"), gnu::aligned(4)]] const StampNote kStamp = {
    sizeof kStampNoteName, sizeof kStamp.checksum, kStampNoteType, "LOGARIX", {}};

// Why the file could not be read, as the errno value that says the same;
// another error as EIO.
OwnCodeCheck Unreadable(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return {OwnCodeVerdict::Unreadable, EACCES};
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return {OwnCodeVerdict::Unreadable, ENOENT};
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return {OwnCodeVerdict::Unreadable, ENOMEM};
    case ERROR_TOO_MANY_OPEN_FILES:
      return {OwnCodeVerdict::Unreadable, EMFILE};
    default:
      return {OwnCodeVerdict::Unreadable, EIO};
  }
}

// The file's bytes as a mapped view, not read: a fresh process finds them
// in the system's cache.
OwnCodeCheck Judge(HANDLE file) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) return Unreadable(GetLastError());
  if (size.QuadPart <= 0) return {OwnCodeVerdict::Damaged};
  const HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (mapping == nullptr) return Unreadable(GetLastError());
  const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  if (view == nullptr) {
    const OwnCodeCheck unread = Unreadable(GetLastError());
    CloseHandle(mapping);
    return unread;
  }
  const auto* bytes = static_cast<const unsigned char*>(view);
  const bool unchanged =
      StampMatches(bytes, ReadImageLayout(bytes, static_cast<std::size_t>(size.QuadPart)));
  UnmapViewOfFile(view);
  CloseHandle(mapping);
  return {unchanged ? OwnCodeVerdict::Unchanged : OwnCodeVerdict::Damaged};
}

OwnCodeCheck CheckWideFile(const wchar_t* path) {
  const HANDLE file =
      CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Unreadable(GetLastError());
  const OwnCodeCheck found = Judge(file);
  CloseHandle(file);
  return found;
}

}  // namespace

OwnCodeCheck CheckFile(const char* path) {
  host::WideName name;
  if (!host::MakeWideName(name, path)) return Unreadable(ERROR_FILE_NOT_FOUND);
  return CheckWideFile(name.chars);
}

// The file the process was started from.
OwnCodeCheck CheckExecutable(OwnCodeSource) {
  host::WideName self;
  const DWORD capacity = static_cast<DWORD>(std::size(self.chars));
  const DWORD length = GetModuleFileNameW(nullptr, self.chars, capacity);
  if (length == 0 || length >= capacity) return Unreadable(GetLastError());
  return CheckWideFile(self.chars);
}

#else
// Other executable formats carry no stamp: nothing to check against.
OwnCodeCheck CheckFile(const char*) {
  return {};
}
OwnCodeCheck CheckExecutable(OwnCodeSource) {
  return {};
}
#endif

}  // namespace logarix::shell
