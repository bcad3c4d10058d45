#include "shell/run.h"

#include "conversions/catalogue.h"
#include "conversions/form_state.h"
#include "help/help_document.h"
#include "help/help_viewer.h"
#include "platform/program_end.h"
#include "screen/screen.h"
#include "shell/exit_handler.h"
#include "shell/menu_state.h"
#include "shell/start_up.h"

namespace logarix::shell {

void ResetProgramState() {
  if (help::HelpDocumentBuilt()) help::ReleaseHelpDocument();
  screen::Screen = {};
  StartUpData = {};
  Menu = {};
  conversions::Form = {};
  conversions::ResetCatalogue();
  help::Help = {};
}

namespace {

platform::ExitState RunUntilEnd() {
  try {
    return platform::RunGuarded(StartUp);
  } catch (const platform::InputEnded&) {
    // The input is gone: end as the user would with Alt X.
    return {};
  }
}

}  // namespace

int RunProgram(platform::Machine& machine, std::span<const std::string_view> parameters,
               OwnCodeSource ownCode) {
  const platform::MachineInUse inUse(machine);
  ResetProgramState();
  StartUpData.Parameters = parameters;
  StartUpData.OwnCode = ownCode;
  return ExitHandler(RunUntilEnd());
}

}  // namespace logarix::shell
