#include "cli/main.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "cli/calc.h"
#include "cli/command_line.h"
#include "cli/keys_run.h"
#ifdef LOGARIX_HAVE_WINDOW
#include "cli/window_run.h"
#endif
#include "platform/terminal/terminal_machine.h"
#include "screen/glyph_stand_ins.h"
#include "shell/run.h"

namespace logarix::cli {

int Main(int argc, const char* const* argv) {
  const CommandLine line = ParseCommandLine(argc, argv);
  if (!line.error.empty()) {
    std::fprintf(stderr, "logarix: %s\n%s", line.error.c_str(), kUsage);
    return 2;
  }
  switch (line.mode) {
    case Mode::Help:
      std::fputs(kUsage, stdout);
      return 0;
    case Mode::Version:
      std::puts("logarix 1.0");
      return 0;
    case Mode::Keys:
      return RunKeys(line);
    case Mode::Calc:
      return RunCalc(line);
    case Mode::Window:
#ifdef LOGARIX_HAVE_WINDOW
      return RunWindow(line);
#else
      break;  // refused by ParseCommandLine
#endif
    case Mode::Terminal: {
      platform::terminal::TerminalOptions options =
          platform::terminal::TerminalOptionsFromEnvironment();
      options.standIns = screen::GlyphStandIn;
      platform::terminal::TerminalMachine machine(options);
      const std::vector<std::string_view> parameters(line.positional.begin(),
                                                     line.positional.end());
      const int status = shell::RunProgram(machine, parameters);
      // Ended by SIGTERM or SIGHUP: the status a shell gives a process the
      // signal ended.
      return machine.endingSignal() != 0 ? 128 + machine.endingSignal() : status;
    }
  }
  return 2;
}

}  // namespace logarix::cli
