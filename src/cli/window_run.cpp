#include "cli/window_run.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/quoted.h"
#include "platform/window/window_machine.h"
#include "shell/run.h"

namespace logarix::cli {

// Without a display the status is the program's own for a missing colour
// display.
constexpr int kNoDisplayStatus = 4;

int RunWindow(const CommandLine& line) {
  platform::window::WindowMachine machine({line.scale, line.crt});
  if (!machine.open()) {
    std::fprintf(stderr, "logarix: --window: cannot open a window: %s\n",
                 platform::Printable(machine.failure()).c_str());
    return kNoDisplayStatus;
  }
  const std::vector<std::string_view> parameters(line.positional.begin(), line.positional.end());
  return shell::RunProgram(machine, parameters);
}

}  // namespace logarix::cli
