#include <gtest/gtest.h>

#include <cerrno>
#include <string_view>
#include <utility>

#include "shell/exit_handler.h"
#include "shell/start_up.h"
#include "support/run_script.h"

namespace logarix::shell {
namespace {

using testing::RunScript;

platform::HeadlessOptions WithOs(std::uint8_t major, std::uint8_t minor,
                                 std::uint8_t display = platform::kDisplayVgaColour) {
  platform::HeadlessOptions options;
  options.os = {"DOS", major, minor};
  options.displayCode = display;
  return options;
}

TEST(ExitHandler, AltXEndsAtOnceWithABlueScreenAndStatusZero) {
  auto run = RunScript("<Alt-X>");
  EXPECT_EQ(run->status, 0);
  EXPECT_TRUE(run->machine.videoRestored);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(run->rowBytes(row), std::string(80, ' '));
    EXPECT_TRUE(run->attrsAre(1, row, 80, 0x1F));
  }
  EXPECT_EQ(run->machine.restoredMode, 3);
}

TEST(ExitHandler, OldDosShowsItsMessageAndWaitsForAKey) {
  auto run = RunScript("", {}, WithOs(3, 30));
  EXPECT_EQ(run->status, 3);
  EXPECT_EQ(run->bytes(28, 7, 22), "Programme can't run...");
  EXPECT_EQ(run->bytes(18, 9, 42), "Needs DOS 4.0 or higher, DOS 6 recommended");
  EXPECT_EQ(run->bytes(30, 14, 20), "Press a key to quit ");
  EXPECT_TRUE(run->attrsAre(1, 9, 80, 0x1F));
  EXPECT_EQ(run->rowBytes(10), std::string(80, ' '));
  // After the key the display goes back.
  auto answered = RunScript("x", {}, WithOs(3, 30));
  EXPECT_EQ(answered->status, 3);
  EXPECT_TRUE(answered->machine.videoRestored);
}

TEST(ExitHandler, NoColourDisplayShowsTheVgaLine) {
  auto run = RunScript("", {}, WithOs(6, 22, platform::kDisplayVgaMono));
  EXPECT_EQ(run->status, 4);
  EXPECT_EQ(run->bytes(18, 9, 42), "       Needs a VGA colour monitor         ");
  EXPECT_EQ(run->bytes(25, 9, 5), "Needs");
  EXPECT_EQ(run->bytes(28, 7, 22), "Programme can't run...");
  // The DOS test comes first.
  EXPECT_EQ(RunScript("", {}, WithOs(3, 30, platform::kDisplayVgaMono))->status, 3);
}

TEST(ExitHandler, UserBreakShowsOnlyTheCodeAndThePrompt) {
  auto run = RunScript("<Ctrl-C>");
  EXPECT_EQ(run->status, 255);
  EXPECT_EQ(run->bytes(27, 10, 11), "Error = 255");
  EXPECT_EQ(run->bytes(30, 14, 20), "Press a key to quit ");
  for (int row : {6, 7, 8, 9}) EXPECT_EQ(run->rowBytes(row), std::string(80, ' '));
  EXPECT_EQ(run->bytes(38, 10, 43), std::string(43, ' '));
}

// The final screen of a state, drawn by the handler on the headless machine,
// after a self-check that found what is given.
std::unique_ptr<testing::ScriptRun> FinalScreen(platform::ExitState state,
                                                OwnCodeCheck selfCheck = {}) {
  auto run = std::make_unique<testing::ScriptRun>(platform::HeadlessOptions{});
  run->state.Screen.machine = &run->machine;
  run->state.StartUpData.SelfCheck = selfCheck;
  run->machine.enterTextMode();
  run->status = ExitHandler(run->state, state);
  return run;
}

TEST(ExitHandler, FaultScreensShowCodeTextAndPlace) {
  auto run = FinalScreen({platform::kFaultDivideByZero, true, 2, 4660});
  EXPECT_EQ(run->status, 200);
  EXPECT_EQ(run->bytes(27, 6, 26), "The programme has crashed!");
  EXPECT_EQ(run->bytes(27, 8, 22), "Error Address = 2:4660");
  EXPECT_EQ(run->bytes(27, 10, 26), "Error = 200 Divide by zero");
  EXPECT_EQ(run->bytes(30, 14, 20), "Press a key to quit ");
  auto memory = FinalScreen({kFaultNoMemory, true, 0, 77});
  EXPECT_EQ(memory->bytes(27, 10, 11), "Error = 203");
  EXPECT_EQ(memory->bytes(38, 10, 20), std::string(20, ' '));
  EXPECT_EQ(FinalScreen({12, false, 0, 0})->bytes(27, 10, 11), "Error =  12");
  EXPECT_EQ(FinalScreen({205, true, 0, 1})->bytes(39, 10, 23), "Floating point overflow");
  EXPECT_EQ(FinalScreen({207, true, 0, 1})->bytes(39, 10, 32), "Invalid floating point operation");
}

constexpr std::string_view kIntegrityLine1 = "The programme file is damaged or has been";
constexpr std::string_view kIntegrityLine2 = "altered since it was built: reinstall it.";

TEST(ExitHandler, IntegrityMessageHasTwoLinesOfOurOwn) {
  auto run = FinalScreen({kExitIntegrity, false, 0, 0});
  EXPECT_EQ(run->rowBytes(9), std::string(17, ' ') + std::string(kIntegrityLine1) +
                                  std::string(80 - 17 - kIntegrityLine1.size(), ' '));
  EXPECT_EQ(run->rowBytes(10), std::string(17, ' ') + std::string(kIntegrityLine2) +
                                   std::string(80 - 17 - kIntegrityLine2.size(), ' '));
  EXPECT_EQ(run->bytes(30, 14, 20), "Press a key to quit ");
  EXPECT_EQ(run->rowBytes(7), std::string(80, ' '));
}

// A file the check could not read is not called damaged: the screen says
// that it could not be read, and why.
TEST(ExitHandler, AnUnreadableFileIsSaidSoAndWhy) {
  const std::pair<int, std::string_view> reasons[] = {
      {EACCES, "to check it: it may be run but not read."},
      {EPERM, "to check it: it may be run but not read."},
      {ENOENT, "to check it: no /proc, its name not found."},
      {ENOMEM, "to check it: too little memory to map it."},
      {EMFILE, "to check it: too many files are open."},
      {0, "to check it: its script handed none over."},
      {EIO, "to check it: system error 5."},
  };
  for (const auto& [error, second] : reasons) {
    const int width = static_cast<int>(second.size());
    auto run = FinalScreen({kExitIntegrity, false, 0, 0}, {OwnCodeVerdict::Unreadable, error});
    EXPECT_EQ(run->status, 1);
    EXPECT_EQ(run->bytes(18, 9, 41), "The programme could not read its own file") << error;
    EXPECT_EQ(run->bytes(18, 10, width), second) << error;
    EXPECT_EQ(run->bytes(18 + width, 10, 63 - width), std::string(63 - width, ' ')) << error;
    EXPECT_EQ(run->bytes(30, 14, 20), "Press a key to quit ");
    EXPECT_EQ(run->rowBytes(7), std::string(80, ' '));
  }
  auto damaged = FinalScreen({kExitIntegrity, false, 0, 0}, {OwnCodeVerdict::Damaged, 0});
  EXPECT_EQ(damaged->bytes(18, 9, 41), kIntegrityLine1);
  EXPECT_EQ(damaged->bytes(18, 10, 41), kIntegrityLine2);
}

}  // namespace
}  // namespace logarix::shell
