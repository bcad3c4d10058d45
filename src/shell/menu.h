#pragma once
// The main menu: the box with the twelve conversions, the selection bar, the
// colour keys, help and the way out.

#include "shell/program_state.h"

namespace logarix::shell {

// Draws the box and runs the loop; returns when the user presses Alt X.
void MainMenu(ProgramState& state);

}  // namespace logarix::shell
