#pragma once
// File output: a whole file written in one go, so that a full disk or a
// failed write never leaves a cut-off or empty file where an older one was.

#include <span>
#include <string_view>

// windows.h makes this name that of its ReplaceFileW; here it is ours.
#ifdef ReplaceFile
#undef ReplaceFile
#endif

namespace logarix::host {

enum class FileOutcome {
  Written,       // the file now holds exactly the contents given
  ReadOnly,      // a file of that name its owner, or this user, may not write: left alone
  NotPlainFile,  // a symbolic link, a directory or the like of that name: left alone
  Failed,        // could not be written; an older file of that name is unchanged
};

// Writes contents to a new file beside path and renames it over path only
// once it is complete and on disk. A file that is replaced keeps its
// permissions, and its owner and group where the system allows; a new one
// gets the permissions that the umask leaves of 0666 (0644 where the umask
// cannot be read). Names are built in
// fixed buffers, for the help export writes from inside the guarded run; a
// path too long for them fails.
FileOutcome ReplaceFile(std::string_view path, std::span<const char> contents);

}  // namespace logarix::host
