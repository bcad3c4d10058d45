#include "cli/main.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "cli/calc.h"
#include "cli/command_line.h"
#include "cli/keys_run.h"
#include "cli/manual.h"
#include "cli/usage.h"
#ifdef LOGARIX_HAVE_PAGE
#include "cli/page_run.h"
#endif
#ifdef LOGARIX_HAVE_WINDOW
#include "cli/window_run.h"
#endif
#ifdef LOGARIX_HAVE_TERMINAL
#include "platform/terminal/terminal_machine.h"
#endif
#include "screen/glyph_stand_ins.h"
#include "shell/exit_handler.h"
#include "shell/integrity.h"
#include "shell/run.h"
#include "shell/start_up.h"

namespace logarix::cli {
namespace {

std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The stand-in set LOGARIX_GLYPHS forces; a name it does not know is said
// and passed over.
std::optional<screen::GlyphSet> ForcedGlyphSet() {
  const std::string_view name = Environment("LOGARIX_GLYPHS");
  if (name.empty()) return std::nullopt;
  const std::optional<screen::GlyphSet> set = screen::GlyphSetNamed(name);
  if (!set)
    std::fputs("logarix: LOGARIX_GLYPHS names none of sextants, common and text; ignored\n",
               stderr);
  return set;
}

#ifdef LOGARIX_HAVE_TERMINAL
screen::TerminalNames TerminalNamesFromEnvironment() {
  return {.term = Environment("TERM"),
          .termProgram = Environment("TERM_PROGRAM"),
          .vteVersion = Environment("VTE_VERSION"),
          .wtSession = Environment("WT_SESSION"),
          .kittyWindowId = Environment("KITTY_WINDOW_ID"),
          .weztermPane = Environment("WEZTERM_PANE"),
          .alacrittyWindowId = Environment("ALACRITTY_WINDOW_ID")};
}
#endif

// The paths without a screen make the start-up's check of the executable
// themselves and say what it found on standard error.
bool ExecutableChecked() {
  if (shell::ExecutableUnchanged()) return true;
  std::fprintf(stderr, "logarix: %.*s %.*s\n", static_cast<int>(shell::FatalMessages[1].size()),
               shell::FatalMessages[1].data(), static_cast<int>(shell::FatalMessages[2].size()),
               shell::FatalMessages[2].data());
  return false;
}

}  // namespace

int Main(int argc, const char* const* argv) {
  const CommandLine line = ParseCommandLine(argc, argv);
  const bool startsUp =
      line.error.empty() &&
      (line.mode == Mode::Terminal || line.mode == Mode::Window || line.mode == Mode::Keys);
  if (!startsUp && !ExecutableChecked()) return shell::kExitIntegrity;
  if (!line.error.empty()) {
    std::fprintf(stderr, "logarix: %s\n%s", line.error.c_str(), UsageSummary().c_str());
    return 2;
  }
  switch (line.mode) {
    case Mode::Help:
      std::fputs(HelpText().c_str(), stdout);
      return 0;
    case Mode::Version:
      std::printf("logarix %.*s\n", static_cast<int>(kProgramVersion.size()),
                  kProgramVersion.data());
      return 0;
    // Text for a file or a pipe is shown in full Unicode unless told
    // otherwise; the terminal gets what it can draw.
    case Mode::Keys:
      return RunKeys(line,
                     screen::StandInRuleOf(ForcedGlyphSet().value_or(screen::GlyphSet::Sextants)));
    case Mode::Calc:
      return RunCalc(line,
                     screen::StandInRuleOf(ForcedGlyphSet().value_or(screen::GlyphSet::Sextants)));
    case Mode::Window:
#ifdef LOGARIX_HAVE_WINDOW
      return RunWindow(line);
#else
      break;  // refused by ParseCommandLine
#endif
    case Mode::Terminal: {
#if defined(LOGARIX_HAVE_PAGE)
      RunPage(line);
#elif defined(LOGARIX_HAVE_TERMINAL)
      platform::terminal::TerminalOptions options =
          platform::terminal::TerminalOptionsFromEnvironment();
      options.standIns = screen::StandInRuleOf(
          ForcedGlyphSet().value_or(screen::GlyphSetForTerminal(TerminalNamesFromEnvironment())));
      platform::terminal::TerminalMachine machine(options);
      const std::vector<std::string_view> parameters(line.positional.begin(),
                                                     line.positional.end());
      const int status = shell::RunProgram(machine, parameters);
      // Ended by SIGTERM or SIGHUP: the status a shell gives a process the
      // signal ended.
      return machine.endingSignal() != 0 ? 128 + machine.endingSignal() : status;
#else
      break;  // refused by ParseCommandLine
#endif
    }
  }
  return 2;
}

}  // namespace logarix::cli
