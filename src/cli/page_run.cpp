#include "cli/page_run.h"

#include <string_view>
#include <vector>

#include "cli/glyph_choice.h"
#include "cli/own_code.h"
#include "frontends/web/web_machine.h"
#include "shell/run.h"

namespace logarix::cli {

// After Alt X the page says that the program has ended and a key starts it
// again; a final screen with a message has had its key already.
void RunPage(const CommandLine& line) {
  web::WebMachine machine(PageStandIns());
  const std::vector<std::string_view> parameters(line.positional.begin(), line.positional.end());
  // One state for every run, unlike RunProgramOn's: what a run cut short
  // left behind (the help document), the next one gives back.
  shell::ProgramState state;
  for (;;) {
    if (shell::RunProgram(state, machine, parameters, kOwnCode) == 0) machine.awaitRestart();
  }
}

}  // namespace logarix::cli
