#include "cli/main.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "cli/calc.h"
#include "cli/command_line.h"
#include "cli/glyph_choice.h"
#include "cli/keys_run.h"
#include "cli/manual.h"
#include "cli/options.h"
#include "cli/own_code.h"
#include "cli/program_run.h"
#include "cli/standard_output.h"
#include "cli/usage.h"
#ifdef LOGARIX_HAVE_PAGE
#include "cli/page_run.h"
#endif
#ifdef LOGARIX_HAVE_TERMINAL
#include "frontends/terminal/terminal_machine.h"
#include "frontends/terminal/terminal_signals.h"
#endif
#ifdef LOGARIX_HAVE_CONSOLE
#include "frontends/windows/console_machine.h"
#endif
#include "shell/exit_handler.h"
#include "shell/integrity.h"
#include "shell/start_up.h"

namespace logarix::cli {
namespace {

// The paths without a screen make the start-up's check of the executable
// themselves and say what it found on standard error.
bool ExecutableChecked() {
  const shell::OwnCodeCheck found = shell::CheckExecutable(kOwnCode);
  if (found.verdict == shell::OwnCodeVerdict::Unchanged) return true;
  const shell::SelfCheckMessage message = shell::SelfCheckLines(found);
  const std::string_view second = message.second.view();
  std::fprintf(stderr, "logarix: %.*s %.*s\n", static_cast<int>(message.first.size()),
               message.first.data(), static_cast<int>(second.size()), second.data());
  return false;
}

}  // namespace

int Main(int argc, const char* const* argv, PixelRunner runPixels) {
  const CommandLine line = ParseCommandLine(argc, argv);
  const bool startsUp = line.error.empty() && RunsProgram(line.mode);
  if (!startsUp && !ExecutableChecked()) return shell::kExitIntegrity;
  if (!line.error.empty()) {
    std::fprintf(stderr, "logarix: %s\n%s", line.error.c_str(), UsageSummary().c_str());
    return 2;
  }
  switch (line.mode) {
    case Mode::Help:
      return WriteStandardOutput("--help", "the help", HelpText()) ? 0 : 1;
    case Mode::Version:
      return WriteStandardOutput("--version", "the version",
                                 "logarix " + std::string(kProgramVersion) + "\n")
                 ? 0
                 : 1;
    // Text for a file or a pipe is shown in full Unicode unless told
    // otherwise; the terminal gets what it can draw.
    case Mode::Keys:
      // A picture is the pixel program's.
      if (!line.png.empty()) return runPixels(line, argv);
      return RunKeys(line, TextStandIns());
    case Mode::Calc:
      return RunCalc(line, TextStandIns());
    case Mode::Window:
      return runPixels(line, argv);
    case Mode::Terminal: {
#if defined(LOGARIX_HAVE_PAGE)
      RunPage(line);
#elif defined(LOGARIX_HAVE_TERMINAL)
      terminal::TerminalOptions options = terminal::TerminalOptionsFromEnvironment();
      options.standIns = TerminalStandIns();
      int status = 0, endingSignal = 0;
      {
        terminal::TerminalMachine machine(options);
        status = RunProgramOn(machine, line);
        endingSignal = machine.endingSignal();
      }
      // Ended by a signal: once the terminal is given back, the process
      // ends by it, as the parent waiting for it expects.
      return endingSignal != 0 ? terminal::EndBySignal(endingSignal) : status;
#elif defined(LOGARIX_HAVE_CONSOLE)
      windows::ConsoleOptions options = windows::ConsoleOptionsFromEnvironment();
      options.standIns = ConsoleStandIns(options.virtualTerminal);
      windows::ConsoleMachine machine(options);
      return RunProgramOn(machine, line);
#else
      break;  // refused by ParseCommandLine
#endif
    }
  }
  return 2;
}

}  // namespace logarix::cli
