#pragma once
// The executable's check of its own file against the checksum stamped into
// it by the build.

namespace logarix::shell {

bool ExecutableUnchanged();

}  // namespace logarix::shell
