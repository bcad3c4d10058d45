#include "cli/keys_run.h"

#include <cstdio>
#include <string>

#include "cli/program_run.h"
#include "cli/standard_output.h"
#include "platform/dump.h"
#include "platform/headless.h"

namespace logarix::cli {
namespace {

constexpr int kLostOutputStatus = 1;  // as --calc's

}  // namespace

int RunKeys(const CommandLine& line, platform::StandInRule standIns, PictureWriter writePicture) {
  platform::ParsedScript parsed = platform::ParseKeyScript(line.script);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "logarix: key script: %s\n", parsed.error.c_str());
    return 2;
  }
  platform::HeadlessMachine machine(line.headless, std::move(parsed.events));
  const int status = RunProgramOn(machine, line);
  const platform::VideoState& shown = machine.shown();
  // A picture replaces the text dump unless one was asked for as well.
  std::string dump;
  if (line.png.empty() || line.dumpGiven)
    dump = line.dump == DumpFormat::Json ? platform::DumpJson(shown, machine.beeps, standIns)
                                         : platform::DumpText(shown, standIns);
  // A screen that could not be written is lost output, whatever the
  // program's status; a fault's own status says more.
  const bool written = WriteStandardOutput("--keys", "the screen", dump);
  if (!line.png.empty() && (writePicture == nullptr || !writePicture(line.png, shown))) return 2;
  return written || status != 0 ? status : kLostOutputStatus;
}

}  // namespace logarix::cli
