#include <gtest/gtest.h>

#include "platform/headless.h"
#include "shell/run.h"

namespace logarix::shell {
namespace {

platform::Machine* boundDuringTheRun = nullptr;

// The program's subsystems reach the machine of the run going on, and no
// machine once it is over: the binding found before it comes back.
TEST(RunProgram, BindsItsMachineForExactlyTheRun) {
  platform::HeadlessMachine outer({}, {});
  const platform::MachineInUse outerInUse(outer);
  {
    platform::HeadlessMachine machine({}, {});
    machine.refill = [](platform::HeadlessMachine&, void*) {
      boundDuringTheRun = platform::ActiveMachine;
    };
    ProgramState state;
    RunProgram(state, machine, {}, nullptr);
    EXPECT_EQ(boundDuringTheRun, &machine);
    EXPECT_EQ(platform::ActiveMachine, &outer);
  }
}

TEST(RunProgram, LeavesNoMachineBehind) {
  platform::HeadlessMachine machine({}, {});
  ProgramState state;
  RunProgram(state, machine, {}, nullptr);
  EXPECT_EQ(platform::ActiveMachine, nullptr);
}

}  // namespace
}  // namespace logarix::shell
