#include <gtest/gtest.h>

#include "platform/headless.h"
#include "platform/key_script.h"
#include "shell/run.h"

namespace logarix::shell {
namespace {

struct Binding {
  const ProgramState* state = nullptr;
  const platform::Machine* machine = nullptr;  // the state's, when the program first waited
};

// The program's state is bound to the machine of the run, and what the run
// draws lands there.
TEST(RunProgram, BindsTheStateToItsMachine) {
  platform::HeadlessMachine other({}, {});
  platform::HeadlessMachine machine({}, {});
  ProgramState state;
  state.Screen.machine = &other;  // as a run on another machine left it
  Binding seen{&state};
  machine.refillContext = &seen;
  machine.refill = [](platform::HeadlessMachine&, void* context) {
    auto& binding = *static_cast<Binding*>(context);
    if (binding.machine == nullptr) binding.machine = binding.state->Screen.machine;
  };
  RunProgram(state, machine, {}, nullptr);
  EXPECT_EQ(seen.machine, &machine);
  EXPECT_EQ(machine.snapshot.page[2 * (2 * 80 + 18)], 'D');  // "Decibel calculator", row 3
  EXPECT_EQ(other.video.page, platform::VideoState{}.page);
}

// A run starts on a fresh state, whatever the one before left in it.
TEST(RunProgram, StartsEveryRunAfresh) {
  ProgramState state;
  {
    platform::HeadlessMachine machine(
        {},
        platform::ParseKeyScript("<F9><F11>3<Home>5 mW<Enter><Ins><Esc><F1><PgDn><Esc>").events);
    RunProgram(state, machine, {}, nullptr);
  }
  ASSERT_EQ(state.Menu.BackgroundIndex, 12);
  ASSERT_EQ(state.Help.HelpTopLine, 22);
  platform::HeadlessMachine machine({}, {});
  RunProgram(state, machine, {}, nullptr);
  EXPECT_EQ(state.Menu.BackgroundIndex, 11);
  EXPECT_EQ(state.Menu.MenuIndex, 2);
  EXPECT_EQ(state.Menu.MenuSelection, 1);
  EXPECT_EQ(conversions::FieldValue(state.Catalogue, 3, 2), 1.0);
  EXPECT_EQ(state.Form.Mode, conversions::EditMode::Overwrite);
  EXPECT_EQ(state.Help.HelpTopLine, 0);
  EXPECT_EQ(state.Help.HelpDocument, nullptr);
  EXPECT_EQ(state.Screen.machine, &machine);
  EXPECT_EQ(machine.snapshot.palette[3], BackgroundColours[11]);
}

}  // namespace
}  // namespace logarix::shell
