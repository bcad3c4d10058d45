#include "shell/run.h"

#include "conversions/catalogue.h"
#include "conversions/form_state.h"
#include "help/help_document.h"
#include "platform/program_end.h"
#include "screen/screen.h"
#include "shell/exit_handler.h"
#include "shell/start_up.h"

namespace logarix::shell {

void ResetProgramState() {
  screen::Screen = {};
}

namespace {

platform::ExitState RunUntilEnd(ProgramState& state) {
  try {
    return platform::RunGuarded(StartUp, state);
  } catch (const platform::InputEnded&) {
    // The input is gone: end as the user would with Alt X.
    return {};
  }
}

}  // namespace

int RunProgram(ProgramState& state, platform::Machine& machine,
               std::span<const std::string_view> parameters, OwnCodeSource ownCode) {
  const platform::MachineInUse inUse(machine);
  ResetProgramState();
  // A block that a run cut short by an exception left behind goes back.
  if (state.Help.HelpDocument != nullptr) help::ReleaseHelpDocument(state.Help.HelpDocument);
  state = {};
  state.StartUpData.Parameters = parameters;
  state.StartUpData.OwnCode = ownCode;
  return ExitHandler(state, RunUntilEnd(state));
}

}  // namespace logarix::shell
