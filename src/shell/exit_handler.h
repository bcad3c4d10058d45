#pragma once
// The exit handler: the final screen that says why the program ended, the
// key wait, and the way back to the display as start-up found it.

#include <array>
#include <string_view>

#include "platform/program_end.h"
#include "shell/program_state.h"

namespace logarix::shell {

// Message lines by exit code 1..4 (index 0 unused).
extern const std::array<std::string_view, 5> FatalMessages;

// Runs once, as the program's last code, on the state the run ended with.
// Returns the process exit status: 0 after a normal end, otherwise the
// exit code.
int ExitHandler(ProgramState& state, const platform::ExitState& ended);

}  // namespace logarix::shell
