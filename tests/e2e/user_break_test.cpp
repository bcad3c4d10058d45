// A user break acts at once, as Ctrl-Break did: typed-ahead entries that
// each beep for 0.4 s do not hold it back, whether Ctrl-C is typed behind
// them or SIGINT comes from outside.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>

#include "e2e/pty_terminal.h"
#include "e2e/tmux_session.h"

namespace logarix::e2e {
namespace {

constexpr int kRejectedEntries = 50;  // 20 s of beeps
// Far less than the beeps would take, and far more than the break needs.
constexpr auto kPromptly = std::chrono::seconds(5);

struct BreakCase {
  const char* name;
  bool typed;  // Ctrl-C behind the entries, else SIGINT
};

void PrintTo(const BreakCase& c, std::ostream* os) {
  *os << c.name;
}

class UserBreak : public ::testing::TestWithParam<BreakCase> {
 protected:
  void SetUp() override { ASSERT_FALSE(ProgramPath().empty()) << "LOGARIX_BINARY is not set"; }
};

TEST_P(UserBreak, CutsThroughRejectedEntriesTypedAhead) {
  PtyTerminal terminal({.term = "xterm-256color", .kittyKeyboard = false, .synchronised = false});
  ASSERT_TRUE(terminal.waitForOutput("Decibel calculator"));
  terminal.type("6");
  ASSERT_TRUE(terminal.waitForOutput("Load VSWR"));
  const std::size_t formShown = terminal.output().size();
  // A VSWR of 1.000 is below the field's limits: each is rejected with a beep.
  std::string entries;
  for (int i = 0; i < kRejectedEntries; ++i) entries += "1.000\r";
  const auto start = std::chrono::steady_clock::now();
  if (GetParam().typed) {
    terminal.type(entries + "\x03");
  } else {
    terminal.type(entries);
    // Sent once the entries are in, as from another terminal.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    terminal.signal(SIGINT);
  }
  ASSERT_TRUE(terminal.waitForOutput("Error = 255", formShown));
  EXPECT_LT(std::chrono::steady_clock::now() - start, kPromptly);
  EXPECT_TRUE(terminal.waitForOutput("Press a key to quit", formShown));
  if (GetParam().typed) {
    // The break's screen waits for its key: the entries typed ahead of the
    // break do not answer it. (Entries the kernel hands over only after a
    // SIGINT count as typed after it, so that case is not judged here.)
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(terminal.running());
  }
  terminal.type("q");
  EXPECT_EQ(terminal.waitForExit(), 255);
  EXPECT_TRUE(terminal.settingsAsBefore());
}

INSTANTIATE_TEST_SUITE_P(Terminal, UserBreak,
                         ::testing::Values(BreakCase{"CtrlCTyped", true},
                                           BreakCase{"Sigint", false}),
                         [](const ::testing::TestParamInfo<BreakCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace logarix::e2e
