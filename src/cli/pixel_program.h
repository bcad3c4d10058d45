#pragma once
// The pixel frontends as a program of their own. SDL2 brings some fifty
// libraries to every start of a program linked with it, a static program
// cannot load it at all, and libpng and zlib are a sixth of what the
// program's self-check reads at every start; so the window and the PNG
// pictures are linked into logarix-pixels, which `logarix --window` and
// `logarix --keys ... --png FILE` run in their place.

#include "cli/command_line.h"

namespace logarix::cli {

// How the pixel frontends are run: in this program, or by the pixel
// program. Given the command line read and the arguments as they came.
using PixelRunner = int (*)(const CommandLine& line, const char* const* argv);

// Runs logarix-pixels with the same arguments in this process's place: the
// one beside this program, or where it is installed (libexec/logarix). On
// return it could not, and said so.
int RunPixelProgram(const CommandLine& line, const char* const* argv);

}  // namespace logarix::cli
