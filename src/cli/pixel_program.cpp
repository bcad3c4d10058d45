#include "cli/pixel_program.h"
#include "host/quoted.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#if defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

namespace logarix::cli {
namespace {

constexpr char kPixelProgram[] = "logarix-pixels";
// The status of a program that finds no colour display, and of a headless
// run whose picture cannot be written.
constexpr int kNoDisplayStatus = 4;
constexpr int kPictureFailedStatus = 2;

// The folder of this program's file, with a slash; empty when unknown.
std::string OwnFolder() {
  char path[PATH_MAX];
#if defined(__APPLE__)
  auto size = static_cast<std::uint32_t>(sizeof path);
  if (_NSGetExecutablePath(path, &size) != 0) return {};
  const std::string file = path;
#else
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  const std::string file(path, static_cast<std::size_t>(n));
#endif
  return file.substr(0, file.rfind('/') + 1);
}

}  // namespace

int RunPixelProgram(const CommandLine& line, const char* const* argv) {
  const std::string folder = OwnFolder();
  const std::string places[] = {folder + kPixelProgram,
                                folder + LOGARIX_PIXEL_PROGRAM_FOLDER + "/" + kPixelProgram};
  int failure = ENOENT;
  for (const std::string& place : places) {
    execv(place.c_str(), const_cast<char* const*>(argv));
    if (errno != ENOENT) failure = errno;
  }
  std::fprintf(stderr, "logarix: %s: cannot run the pixel program %s: %s\n",
               line.mode == Mode::Window ? "--window" : "--png", host::Printable(places[1]).c_str(),
               std::strerror(failure));
  // As when a window cannot be opened, or a picture cannot be written.
  return line.mode == Mode::Window ? kNoDisplayStatus : kPictureFailedStatus;
}

}  // namespace logarix::cli
