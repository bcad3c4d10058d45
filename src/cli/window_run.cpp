#include "cli/window_run.h"

#include <cstdio>

#include "cli/program_run.h"
#include "frontends/window/window_machine.h"
#include "host/quoted.h"

namespace logarix::cli {

// Without a display the status is the program's own for a missing colour
// display.
constexpr int kNoDisplayStatus = 4;

int RunWindow(const CommandLine& line) {
  window::WindowMachine machine({line.scale, line.crt});
  if (!machine.open()) {
    std::fprintf(stderr, "logarix: --window: cannot open a window: %s\n",
                 host::Printable(machine.failure()).c_str());
    return kNoDisplayStatus;
  }
  if (machine.scale() < line.scale)
    std::fprintf(stderr,
                 "logarix: --window: --scale %d is larger than the display holds; the window "
                 "opens at scale %d\n",
                 line.scale, machine.scale());
  return RunProgramOn(machine, line);
}

}  // namespace logarix::cli
