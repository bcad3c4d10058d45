#include "host/files.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// WebAssembly's C library keeps a umask of its own, 0777, which would make
// every new file unreadable; node knows the process's. -1 where there is
// no process to ask (a browser).
EM_JS(int, logarix_process_umask, (), {
  try {
    return typeof process != 'undefined' ? process.umask() : -1;
  } catch (e) {
    return -1;
  }
});
#endif

namespace logarix::host {
namespace {

constexpr mode_t kPermissionBits = 0777;
constexpr mode_t kNewFilePermissions = 0666;
constexpr std::string_view kTemporarySuffix = ".XXXXXX";
constexpr uid_t kOwnerUnchanged = static_cast<uid_t>(-1);  // for fchown

// A path as the system takes it, ended by a NUL.
struct PathText {
  char chars[PATH_MAX];
};

bool MakePath(PathText& out, std::string_view path, std::string_view suffix = {}) {
  if (path.empty() || path.size() + suffix.size() >= sizeof out.chars) return false;
  const std::size_t length = path.copy(out.chars, path.size());
  out.chars[length + suffix.copy(out.chars + length, suffix.size())] = '\0';
  return true;
}

bool WriteAll(int fd, std::span<const char> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

// The permissions of a new file: what the umask leaves of 0666, or 0644
// where the umask cannot be read.
mode_t NewFilePermissions() {
#ifdef __EMSCRIPTEN__
  constexpr mode_t kWithoutUmask = 0644;
  const int mask = logarix_process_umask();
  return mask < 0 ? kWithoutUmask : kNewFilePermissions & ~static_cast<mode_t>(mask);
#else
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return kNewFilePermissions & ~mask;
#endif
}

std::string_view DirectoryOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A replaced file keeps its owner and group, as it would had it been
// overwritten in place: root replacing another user's file must not take it
// over. Only root may give a file away, and a user only to a group of his
// own; where the system refuses, the file is the writer's, as any file the
// writer could have made there. True when they were kept.
bool KeepOwner(int fd, const struct stat& old) {
  struct stat made {};
  if (::fstat(fd, &made) != 0) return false;
  if (made.st_uid == old.st_uid && made.st_gid == old.st_gid) return true;
  return ::fchown(fd, old.st_uid, old.st_gid) == 0 ||
         ::fchown(fd, kOwnerUnchanged, old.st_gid) == 0;
}

// Makes the rename itself survive a crash; file systems that cannot sync a
// directory are no reason to report a failure, the file is in place.
void SyncDirectory(std::string_view path) {
  PathText directory;
  if (!MakePath(directory, DirectoryOf(path))) return;
  const int fd = ::open(directory.chars, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

FileOutcome ReplaceFile(std::string_view pathText, std::span<const char> contents) {
  PathText path;
  PathText temporary;
  if (!MakePath(path, pathText) || !MakePath(temporary, pathText, kTemporarySuffix))
    return FileOutcome::Failed;
  struct stat old {};
  const bool replacing = ::lstat(path.chars, &old) == 0;
  if (!replacing && errno != ENOENT) return FileOutcome::Failed;
  // A link is never followed, nor replaced by a plain file behind the
  // user's back. The owner's write bit is judged so that root too respects
  // a read-only file, and the user's own right to write it so that the
  // rename does not replace a file the user could not have overwritten.
  if (replacing && !S_ISREG(old.st_mode)) return FileOutcome::NotPlainFile;
  if (replacing &&
      ((old.st_mode & S_IWUSR) == 0 || ::faccessat(AT_FDCWD, path.chars, W_OK, AT_EACCESS) != 0))
    return FileOutcome::ReadOnly;

  // mkstemp opens with O_EXCL under a name nobody can guess, beside the old
  // file so that the rename stays within one file system.
  const int fd = ::mkstemp(temporary.chars);
  if (fd < 0) return FileOutcome::Failed;
  const mode_t permissions = replacing ? (old.st_mode & kPermissionBits) : NewFilePermissions();
  // The owner first: a change of owner may clear permission bits.
  if (replacing) KeepOwner(fd, old);
  bool written = ::fchmod(fd, permissions) == 0 && WriteAll(fd, contents) && ::fsync(fd) == 0;
  written = ::close(fd) == 0 && written;
  if (!written || ::rename(temporary.chars, path.chars) != 0) {
    ::unlink(temporary.chars);
    return FileOutcome::Failed;
  }
  SyncDirectory(pathText);
  return FileOutcome::Written;
}

}  // namespace logarix::host
