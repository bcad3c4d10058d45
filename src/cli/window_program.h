#pragma once
// The window as a program of its own. SDL2 brings some fifty libraries to
// every start of a program linked with it, and a static program cannot load
// it at all; so the window frontend is linked into logarix-window, which
// `logarix --window` runs in its place.

#include "cli/command_line.h"

namespace logarix::cli {

// How --window is run: in this program, or by the window program. Given
// the command line read and the arguments as they came.
using WindowRunner = int (*)(const CommandLine& line, const char* const* argv);

// Runs logarix-window with the same arguments in this process's place: the
// one beside this program, or where it is installed (libexec/logarix). On
// return it could not, and said so.
int RunWindowProgram(const CommandLine& line, const char* const* argv);

}  // namespace logarix::cli
