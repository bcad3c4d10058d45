#pragma once
// One run of the program on a machine, from start-up to the exit handler.

#include <span>
#include <string_view>

#include "platform/machine.h"
#include "shell/integrity.h"
#include "shell/program_state.h"

namespace logarix::shell {

// Runs the program on the machine, with a fresh state in `state` bound to
// it, which then holds what the run left; parameters are the colour
// arguments, ownCode what the integrity check reads where the program has
// no file (null elsewhere). Returns the exit status.
int RunProgram(ProgramState& state, platform::Machine& machine,
               std::span<const std::string_view> parameters, OwnCodeSource ownCode);

}  // namespace logarix::shell
