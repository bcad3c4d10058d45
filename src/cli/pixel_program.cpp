#include "cli/pixel_program.h"
#include "host/quoted.h"

#include <limits.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/auxv.h>
#endif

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
constexpr char kPixelHint[] = LOGARIX_PIXEL_HINT;
// The status of a program that finds no colour display, and of a headless
// run whose picture cannot be written.
constexpr int kNoDisplayStatus = 4;
constexpr int kPictureFailedStatus = 2;

// The file of this program: where /proc shows it, else the name it was
// started as (relative to the directory it was started in, where it still
// is); empty when unknown, never a place where it does not lie.
std::string OwnFile() {
  char path[PATH_MAX];
#if defined(__APPLE__)
  auto size = static_cast<std::uint32_t>(sizeof path);
  return _NSGetExecutablePath(path, &size) == 0 ? path : "";
#else
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n > 0) return std::string(path, static_cast<std::size_t>(n));
#if defined(__linux__)
  if (const auto* startedAs = reinterpret_cast<const char*>(getauxval(AT_EXECFN))) return startedAs;
#endif
  return {};
#endif
}

}  // namespace

int RunPixelProgram(const CommandLine& line, const char* const* argv) {
  const std::string file = OwnFile();
  const std::string folder = file.substr(0, file.rfind('/') + 1);
  const std::string places[] = {folder + kPixelProgram,
                                folder + LOGARIX_PIXEL_PROGRAM_FOLDER + "/" + kPixelProgram};
  int failure = ENOENT;
  for (const std::string& place : places) {
    if (file.empty()) break;
    execv(place.c_str(), const_cast<char* const*>(argv));
    if (errno != ENOENT) failure = errno;
  }
  std::fprintf(stderr, "logarix: %s: cannot run the pixel program %s: %s%s%s\n",
               line.mode == Mode::Window ? "--window" : "--png", host::Printable(places[1]).c_str(),
               std::strerror(failure), kPixelHint[0] != '\0' ? "; " : "", kPixelHint);
  // As when a window cannot be opened, or a picture cannot be written.
  return line.mode == Mode::Window ? kNoDisplayStatus : kPictureFailedStatus;
}

}  // namespace logarix::cli
