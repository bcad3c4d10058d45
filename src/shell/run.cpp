#include "shell/run.h"

#include "help/help_document.h"
#include "platform/program_end.h"
#include "shell/exit_handler.h"
#include "shell/start_up.h"

namespace logarix::shell {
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
  // A block that a run cut short by an exception left behind goes back.
  if (state.Help.HelpDocument != nullptr) help::ReleaseHelpDocument(state.Help.HelpDocument);
  state = {};
  state.Screen.machine = &machine;
  state.StartUpData.Parameters = parameters;
  state.StartUpData.OwnCode = ownCode;
  return ExitHandler(state, RunUntilEnd(state));
}

}  // namespace logarix::shell
