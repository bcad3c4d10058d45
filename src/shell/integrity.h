#pragma once
// The executable's check of its own file against the checksum stamped into
// it by the build.

#include <span>

namespace logarix::shell {

// The program's code where it has no executable file of its own (the
// browser page, the node module): what the frontend that carries it hands
// over, empty when it cannot say.
using OwnCodeSource = std::span<const unsigned char> (*)();

// What the check found. A file it could not read is not judged: it is
// neither unchanged nor damaged.
enum class OwnCodeVerdict { Unchanged, Damaged, Unreadable };

struct OwnCodeCheck {
  OwnCodeVerdict verdict = OwnCodeVerdict::Unchanged;
  int error = 0;  // why it could not be read (an errno value); 0: no code was handed over
};

// The file at path is an executable whose covered bytes match its stamp
// (where programs are files).
OwnCodeCheck CheckFile(const char* path);

// The same for the running program: its own file, or the code ownCode
// gives where the program has no file.
OwnCodeCheck CheckExecutable(OwnCodeSource ownCode);

}  // namespace logarix::shell
