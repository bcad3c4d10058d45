#include "cli/keys_run.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/quoted.h"
#include "platform/dump.h"
#include "platform/headless.h"
#include "shell/run.h"
#ifdef LOGARIX_HAVE_PNG
#include "platform/pixels/png_file.h"
#endif

namespace logarix::cli {
namespace {

// The screen as the VGA shows it, cursor and blinking characters in their
// visible half, with the border around it.
bool WritePicture(const std::string& path, const platform::VideoState& shown) {
#ifdef LOGARIX_HAVE_PNG
  namespace pixels = platform::pixels;
  const std::string failure = pixels::WritePng(
      path, pixels::RasterisePage(shown, pixels::kRomFont, {}, pixels::kBorderPixels));
  if (failure.empty()) return true;
  std::fprintf(stderr, "logarix: --png: cannot write %s: %s\n", Quoted(path).c_str(),
               failure.c_str());
#else
  (void)path;
  (void)shown;
#endif
  return false;
}

}  // namespace

int RunKeys(const CommandLine& line, platform::StandInRule standIns) {
  platform::ParsedScript parsed = platform::ParseKeyScript(line.script);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "logarix: key script: %s\n", parsed.error.c_str());
    return 2;
  }
  platform::HeadlessMachine machine(line.headless, std::move(parsed.events));
  std::vector<std::string_view> parameters(line.positional.begin(), line.positional.end());
  const int status = shell::RunProgram(machine, parameters);
  const platform::VideoState& shown = machine.snapshotTaken ? machine.snapshot : machine.video;
  // A picture replaces the text dump unless one was asked for as well.
  if (line.png.empty() || line.dumpGiven) {
    const std::string dump = line.dump == DumpFormat::Json
                                 ? platform::DumpJson(shown, machine.beeps, standIns)
                                 : platform::DumpText(shown, standIns);
    std::fwrite(dump.data(), 1, dump.size(), stdout);
  }
  if (!line.png.empty() && !WritePicture(line.png, shown)) return 2;
  return status;
}

}  // namespace logarix::cli
