// Every way the program can be ended from outside, or by a fault of its
// own, on a pseudo-terminal: each leaves the terminal as it found it (the
// line settings identical, the alternate screen left, the keyboard protocol
// popped, the cursor shown) and ends with the status it is documented to.

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "e2e/pty_terminal.h"
#include "e2e/tmux_session.h"

namespace logarix::e2e {
namespace {

constexpr char kEscThenAltX[] = "\x1b[27u\x1b[120;3u";  // the form closed, then the menu
constexpr char kFormShown[] = "30.00 dBm";              // conversion 3, as it opens

template <int Number>
void Send(PtyTerminal& terminal) {
  terminal.signal(Number);
}

// The real-time signals' numbers are known only at run time.
constexpr int kRealTime = 3;  // SIGRTMIN + 3
void SendRealTime(PtyTerminal& terminal) {
  terminal.signal(SIGRTMIN + kRealTime);
}

// Stopped, the terminal is the shell's as found; continued, the program
// takes it again, draws everything anew and goes on.
void StopAndContinue(PtyTerminal& terminal) {
  terminal.signal(SIGTSTP);
  ASSERT_TRUE(terminal.waitForStop());
  EXPECT_TRUE(terminal.terminalGivenBack()) << "while stopped";
  const std::size_t stopped = terminal.output().size();
  terminal.signal(SIGCONT);
  ASSERT_TRUE(terminal.waitForOutput(kFormShown, stopped));
  terminal.type(kEscThenAltX);
}

// Resizes and signals come faster than frames: the program keeps up, and
// shows its page again once the size is back.
void ResizeStorm(PtyTerminal& terminal) {
  const std::pair<int, int> sizes[] = {{100, 30}, {70, 20}, {80, 24}, {132, 50}, {10, 3}};
  for (int round = 0; round < 40; ++round) {
    for (const auto& [columns, rows] : sizes) {
      terminal.resize(columns, rows);
      terminal.signal(SIGWINCH);
    }
  }
  const std::size_t stormed = terminal.output().size();
  terminal.resize(80, 25);
  ASSERT_TRUE(terminal.waitForOutput(kFormShown, stormed));
  terminal.type(kEscThenAltX);
}

// A division by zero that the x87 unit has yet to report, left in it while
// the program waits in the form; the next entry's calculation meets it.
void DivideByZero(PtyTerminal& terminal) {
  const std::string failure = terminal.raisePendingDivisionByZero();
  if (!failure.empty()) GTEST_SKIP() << failure;
  terminal.type("5\r");
}

// A fault while the final screen waits for its key, after the guarded run.
void FaultAtTheFinalScreen(PtyTerminal& terminal) {
  terminal.signal(SIGINT);
  ASSERT_TRUE(terminal.waitForOutput("Press a key to quit"));
  terminal.signal(SIGSEGV);
}

void HangUp(PtyTerminal& terminal) {
  terminal.hangUp();
}

struct WayOut {
  const char* name;
  void (*act)(PtyTerminal&);
  bool asJob = false;        // started by a shell, as a stop needs
  const char* shown{};       // the final screen's text, after which a key is typed
  int status = 0;            // as the shell reports it; -1: the real-time signal's
  bool terminalLeft = true;  // a terminal to look at afterwards
};

void PrintTo(const WayOut& w, std::ostream* os) {
  *os << w.name;
}

class FaultsAndSignals : public ::testing::TestWithParam<WayOut> {
 protected:
  void SetUp() override { ASSERT_FALSE(ProgramPath().empty()) << "LOGARIX_BINARY is not set"; }
};

TEST_P(FaultsAndSignals, LeaveTheTerminalAsFoundWithTheirStatus) {
  const WayOut& w = GetParam();
  PtyTerminal terminal({.asJob = w.asJob});
  ASSERT_TRUE(terminal.waitForOutput("Decibel calculator"));
  terminal.type("3");
  ASSERT_TRUE(terminal.waitForOutput(kFormShown));
  w.act(terminal);
  if (IsSkipped()) return;
  if (w.shown != nullptr) {
    ASSERT_TRUE(terminal.waitForOutput(w.shown)) << "no final screen";
    ASSERT_TRUE(terminal.waitForOutput("Press a key to quit"));
    terminal.type("q");
  }
  EXPECT_EQ(terminal.waitForExit(), w.status >= 0 ? w.status : 128 + SIGRTMIN + kRealTime);
  if (w.terminalLeft) {
    EXPECT_TRUE(terminal.terminalGivenBack());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, FaultsAndSignals,
    ::testing::Values(
        // A user break from outside: the user-break screen, then its key.
        WayOut{"Sigint", Send<SIGINT>, false, "Error = 255", 255},
        WayOut{"Sigterm", Send<SIGTERM>, false, nullptr, 128 + SIGTERM},
        WayOut{"Sighup", Send<SIGHUP>, false, nullptr, 128 + SIGHUP},
        // Every other signal whose default action ends the process
        // (signal(7)): the terminal given back, then death by the signal,
        // with a parent that restores nothing itself.
        WayOut{"Sigquit", Send<SIGQUIT>, false, nullptr, 128 + SIGQUIT},
        WayOut{"Sigpipe", Send<SIGPIPE>, false, nullptr, 128 + SIGPIPE},
        WayOut{"Sigalrm", Send<SIGALRM>, false, nullptr, 128 + SIGALRM},
        WayOut{"Sigusr1", Send<SIGUSR1>, false, nullptr, 128 + SIGUSR1},
        WayOut{"Sigusr2", Send<SIGUSR2>, false, nullptr, 128 + SIGUSR2},
        WayOut{"Sigxcpu", Send<SIGXCPU>, false, nullptr, 128 + SIGXCPU},
        WayOut{"Sigxfsz", Send<SIGXFSZ>, false, nullptr, 128 + SIGXFSZ},
        WayOut{"Sigvtalrm", Send<SIGVTALRM>, false, nullptr, 128 + SIGVTALRM},
        WayOut{"Sigprof", Send<SIGPROF>, false, nullptr, 128 + SIGPROF},
        WayOut{"Sigsys", Send<SIGSYS>, false, nullptr, 128 + SIGSYS},
        WayOut{"Sigtrap", Send<SIGTRAP>, false, nullptr, 128 + SIGTRAP},
        WayOut{"Sigpoll", Send<SIGPOLL>, false, nullptr, 128 + SIGPOLL},
        WayOut{"Sigpwr", Send<SIGPWR>, false, nullptr, 128 + SIGPWR},
        WayOut{"Sigstkflt", Send<SIGSTKFLT>, false, nullptr, 128 + SIGSTKFLT},
        WayOut{"RealTimeSignal", SendRealTime, false, nullptr, -1},
        WayOut{"SigtstpThenSigcont", StopAndContinue, true, nullptr, 0},
        WayOut{"SigwinchStorm", ResizeStorm, false, nullptr, 0},
        // Faults in the run: the crash screen with their codes.
        WayOut{"DivisionByZero", DivideByZero, false, "Error = 200 Divide by zero", 200},
        WayOut{"Sigsegv", Send<SIGSEGV>, false, "Error = 216", 216},
        WayOut{"SigsegvAtTheFinalScreen", FaultAtTheFinalScreen, false, nullptr, 128 + SIGSEGV},
        // The terminal shut: its session leader, the program, gets SIGHUP.
        WayOut{"TerminalClosed", HangUp, false, nullptr, 128 + SIGHUP, false}),
    [](const ::testing::TestParamInfo<WayOut>& info) { return info.param.name; });

}  // namespace
}  // namespace logarix::e2e
