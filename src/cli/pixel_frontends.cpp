#include "cli/pixel_frontends.h"

#include <cstdio>
#include <string>

#include "cli/glyph_choice.h"
#include "cli/keys_run.h"
#ifdef LOGARIX_HAVE_PNG
#include "frontends/pixels/png_file.h"
#include "host/quoted.h"
#endif
#ifdef LOGARIX_HAVE_WINDOW
#include "cli/window_run.h"
#endif

namespace logarix::cli {
namespace {

// The screen as the VGA shows it, cursor and blinking characters in their
// visible half, with the border around it.
bool WritePicture(const std::string& path, const platform::VideoState& shown) {
#ifdef LOGARIX_HAVE_PNG
  const std::string failure = pixels::WritePng(
      path, pixels::RasterisePage(shown, pixels::kRomFont, {}, pixels::kBorderPixels));
  if (failure.empty()) return true;
  std::fprintf(stderr, "logarix: --png: cannot write %s: %s\n",
               host::Quoted(path, host::kQuotedWhole).c_str(), failure.c_str());
#else
  (void)path;
  (void)shown;
#endif
  return false;
}

}  // namespace

// The command line refuses what the build does not have.
int RunPixelFrontends(const CommandLine& line, const char* const*) {
#ifdef LOGARIX_HAVE_WINDOW
  if (line.mode == Mode::Window) return RunWindow(line);
#endif
  return RunKeys(line, TextStandIns(), WritePicture);
}

}  // namespace logarix::cli
