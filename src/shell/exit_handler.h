#pragma once
// The exit handler: the final screen that says why the program ended, the
// key wait, and the way back to the display as start-up found it.

#include <array>
#include <string_view>

#include "platform/program_end.h"
#include "screen/short_text.h"
#include "shell/integrity.h"
#include "shell/program_state.h"

namespace logarix::shell {

// Message lines by exit code 1..4 (index 0 unused).
extern const std::array<std::string_view, 5> FatalMessages;

// The longest message line the final screen holds.
inline constexpr std::size_t kFatalLineWidth = 43;

// The two lines of exit code 1 for what the self-check found: FatalMessages
// 1 and 2 where it found the file damaged; where it could not read the
// file, that and why, for no file that was not read is damaged.
struct SelfCheckMessage {
  std::string_view first;
  screen::ShortText<kFatalLineWidth> second;
};
SelfCheckMessage SelfCheckLines(const OwnCodeCheck& found);

// Runs once, as the program's last code, on the state the run ended with.
// Returns the process exit status: 0 after a normal end, otherwise the
// exit code.
int ExitHandler(ProgramState& state, const platform::ExitState& ended);

}  // namespace logarix::shell
