#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "conversions/catalogue.h"
#include "conversions/form.h"
#include "platform/dump.h"
#include "platform/headless.h"
#include "platform/program_end.h"
#include "screen/glyph_stand_ins.h"
#include "shell/exit_handler.h"
#include "shell/run.h"

namespace logarix::shell {
namespace {

// No entry can store a VSWR of exactly 1, but if one were stored, opening
// its form would divide by zero in the calculation: a real trap, routed to
// the exit handler. Runs in a child process and prints the final screen.
void OpenTheVswrFormWithAVswrOfOne() {
  platform::HeadlessMachine machine({}, {});
  machine.enterTextMode();
  ProgramState state;
  state.Screen.machine = &machine;
  conversions::FieldValue(state.Catalogue, 6, 2) = 1.0;
  const platform::ExitState ended = platform::RunGuarded(
      +[](ProgramState& program) {
        conversions::ConversionForm(program.Screen, program.Help, program.Form, program.Catalogue,
                                    6);
      },
      state);
  const int status = ExitHandler(state, ended);
  const std::string screen =
      platform::DumpText(machine.snapshot, screen::StandInRuleOf(screen::GlyphSet::Sextants));
  std::fputs(screen.c_str(), stderr);
  std::fflush(stderr);
  _exit(status);
}

TEST(FaultsDeathTest, ADivisionByZeroInACalculationShowsTheCrashScreen) {
  EXPECT_EXIT(OpenTheVswrFormWithAVswrOfOne(), ::testing::ExitedWithCode(200),
              "The programme has crashed!.*\n.*Error Address = [0-9]+:[0-9]+.*\n.*\n.*"
              "Error = 200 Divide by zero(.|\n)*Press a key to quit");
}

}  // namespace
}  // namespace logarix::shell
