#include <windows.h>

#include "host/files.h"
#include "host/windows_text.h"

namespace logarix::host {
namespace {

// Tries with other names when one is taken, as mkstemp does.
constexpr int kTemporaryNameTries = 64;
constexpr wchar_t kHexDigits[] = L"0123456789abcdef";
constexpr int kTemporarySuffixDigits = 6;

bool WriteAll(HANDLE file, std::span<const char> bytes) {
  while (!bytes.empty()) {
    constexpr std::size_t kMostAtOnce = 1 << 30;
    const DWORD chunk = static_cast<DWORD>(bytes.size() < kMostAtOnce ? bytes.size() : kMostAtOnce);
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes = bytes.subspan(written);
  }
  return true;
}

// ".xxxxxx" of hexadecimal digits drawn from the clock, the process and the
// try: an unguessed name, made exclusively (CREATE_NEW) beside the old file.
HANDLE CreateTemporary(WideName& temporary, std::string_view path) {
  static unsigned made = 0;
  LARGE_INTEGER now{};
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    QueryPerformanceCounter(&now);
    std::uint64_t seed = static_cast<std::uint64_t>(now.QuadPart) * 0x9E3779B97F4A7C15ull ^
                         GetCurrentProcessId() ^ (std::uint64_t{++made} << 40);
    wchar_t suffix[1 + kTemporarySuffixDigits] = {L'.'};
    for (int i = 1; i <= kTemporarySuffixDigits; ++i, seed >>= 4) suffix[i] = kHexDigits[seed & 15];
    if (!MakeWideName(temporary, path, std::wstring_view(suffix, std::size(suffix))))
      return INVALID_HANDLE_VALUE;
    const HANDLE file = CreateFileW(temporary.chars, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

// This user may write the file: opened for writing without changing it.
bool MayWrite(const WideName& path) {
  const HANDLE file =
      CreateFileW(path.chars, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError() != ERROR_ACCESS_DENIED;
  CloseHandle(file);
  return true;
}

}  // namespace

FileOutcome ReplaceFile(std::string_view pathText, std::span<const char> contents) {
  WideName path;
  if (!MakeWideName(path, pathText)) return FileOutcome::Failed;
  const DWORD attributes = GetFileAttributesW(path.chars);
  const bool replacing = attributes != INVALID_FILE_ATTRIBUTES;
  if (!replacing && GetLastError() != ERROR_FILE_NOT_FOUND) return FileOutcome::Failed;
  // A link or junction is never followed, nor replaced by a plain file; a
  // read-only file, or one this user may not write, is left as it is.
  if (replacing && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                                  FILE_ATTRIBUTE_DEVICE)))
    return FileOutcome::NotPlainFile;
  if (replacing && ((attributes & FILE_ATTRIBUTE_READONLY) || !MayWrite(path)))
    return FileOutcome::ReadOnly;

  WideName temporary;
  const HANDLE file = CreateTemporary(temporary, pathText);
  if (file == INVALID_HANDLE_VALUE) return FileOutcome::Failed;
  bool written = WriteAll(file, contents) && FlushFileBuffers(file);
  written = CloseHandle(file) && written;
  // ReplaceFileW keeps what the old file had: its attributes, security and
  // creation time, as an overwrite in place would.
  const bool placed =
      written && ((replacing && ReplaceFileW(path.chars, temporary.chars, nullptr,
                                             REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) ||
                  MoveFileExW(temporary.chars, path.chars,
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  if (!placed) {
    DeleteFileW(temporary.chars);
    return FileOutcome::Failed;
  }
  return FileOutcome::Written;
}

}  // namespace logarix::host
