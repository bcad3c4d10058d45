#include "cli/program_run.h"

#include <string_view>
#include <vector>

#include "cli/own_code.h"
#include "shell/program_state.h"
#include "shell/run.h"

namespace logarix::cli {

int RunProgramOn(platform::Machine& machine, const CommandLine& line) {
  const std::vector<std::string_view> parameters(line.positional.begin(), line.positional.end());
  shell::ProgramState state;
  return shell::RunProgram(state, machine, parameters, kOwnCode);
}

}  // namespace logarix::cli
