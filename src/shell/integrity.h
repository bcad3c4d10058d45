#pragma once
// The executable's check of its own file against the checksum stamped into
// it by the build.

namespace logarix::shell {

// The file at path is an executable whose covered bytes match its stamp.
bool FileUnchanged(const char* path);

// The same for the running program's own file.
bool ExecutableUnchanged();

}  // namespace logarix::shell
