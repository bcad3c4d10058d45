// The Windows program in the console, under Wine in a terminal (tmux):
// Wine's console shows a console program's cells on the terminal it was
// started in and hands it the terminal's keys as key records with the PC's
// scan codes. The menu, a calculation, the help, and the ways out.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "e2e/tmux_session.h"
#include "support/process.h"
#include "windows/wine.h"

namespace logarix::windows {
namespace {

using e2e::TerminalScreen;
using e2e::TmuxOptions;
using e2e::TmuxSession;

constexpr char kCreditLine[] = "Decibel calculator for radio amateurs v1.0";

class ConsoleUnderWine : public ::testing::Test {
 protected:
  void SetUp() override {
    LOGARIX_NEEDS_WINE();
    if (!e2e::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  }

  std::unique_ptr<TmuxSession> Start(int rows = 25) {
    auto session = std::make_unique<TmuxSession>(
        TmuxOptions{.height = rows, .program = {"wine", std::string(kWindowsProgram)}});
    EXPECT_TRUE(session->waitForText(kCreditLine)) << "no title screen";
    return session;
  }

  // As in Windows Terminal: WT_SESSION set.
  std::unique_ptr<TmuxSession> StartAsInWindowsTerminal() {
    return std::make_unique<TmuxSession>(
        TmuxOptions{.program = {"env", "WT_SESSION=1", "wine", std::string(kWindowsProgram)}});
  }
};

TEST_F(ConsoleUnderWine, TheMenuACalculationTheHelpAndAltX) {
  auto session = Start();
  TerminalScreen s = session->capture();
  EXPECT_EQ(s.text(19, 3, 42), kCreditLine);
  EXPECT_EQ(s.text(29, 1, 19), "LOGARIX Version 1.0");  // the common set's title
  EXPECT_EQ(s.text(8, 8, 23), "(3) Power <> dBm or dBW");
  EXPECT_EQ(s.text(38, 12, 6), "◄─↑↓─►");
  // The prefix says Windows 10, and RtlGetVersion believes it.
  EXPECT_NE(s.row(24).find("F1 for help and information Windows 10.0 in use"), std::string::npos)
      << s.row(24);

  session->sendKeys({"3"});
  EXPECT_TRUE(session->waitForText("Reference to 1mW"));
  session->sendKeys({"1", "0", "0", "DC", "DC", "Enter"});
  EXPECT_TRUE(session->waitForText("50.00 dBm")) << session->capture().row(19);
  s = session->capture();
  EXPECT_NE(s.row(18).find(".. Power (units)  100 W "), std::string::npos) << s.row(18);
  EXPECT_NE(s.row(19).find("Reference to 1mW  50.00 dBm"), std::string::npos) << s.row(19);
  EXPECT_NE(s.row(20).find("Reference to 1 W  20.00 dBW"), std::string::npos) << s.row(20);

  session->sendKeys({"F1"});
  EXPECT_TRUE(session->waitForText("Information and Help"));
  EXPECT_TRUE(session->waitForText("other key to exit"));
  session->sendKeys({"Escape"});
  EXPECT_TRUE(session->waitFor([](const TerminalScreen& t) {
    return !t.contains("Information and Help") && t.contains("50.00 dBm");
  }));
  session->sendKeys({"Escape", "M-x"});
  EXPECT_EQ(session->waitForStatus(), 0);
  EXPECT_TRUE(session->terminalGivenBack());
}

// Ctrl-C reaches a console program under Wine as the control event:
// the break screen, a key, and the user break's status.
TEST_F(ConsoleUnderWine, CtrlCShowsTheBreakScreenAndEndsWith255) {
  auto session = Start();
  session->sendKeys({"3", "C-c"});
  EXPECT_TRUE(session->waitForText("Error = 255")) << session->capture().row(10);
  EXPECT_TRUE(session->waitForText("Press a key to quit"));
  EXPECT_FALSE(session->capture().contains("Reference to 1mW"));
  session->sendKeys({"x"});
  EXPECT_EQ(session->waitForStatus(), 255);
  EXPECT_TRUE(session->terminalGivenBack());
}

// A console of 24 rows: rows 24 and 25 share the last, and the help's
// prompt on row 25 shows there.
TEST_F(ConsoleUnderWine, On24RowsTheHelpsPromptTakesTheLastRow) {
  auto session = Start(24);
  EXPECT_NE(session->capture().row(24).find("F1 for help and information"), std::string::npos);
  session->sendKeys({"F1"});
  EXPECT_TRUE(session->waitFor([](const TerminalScreen& t) {
    return t.row(24).find("other key to exit") != std::string::npos;
  })) << session->capture().row(24);
  session->sendKeys({"Escape", "M-x"});
  EXPECT_EQ(session->waitForStatus(), 0);
}

// In Windows Terminal the page goes as the terminal frontend's frames,
// through the console's escape sequences. Wine's console takes them but
// lays them out amiss (its own rendering of the escape sequences drops and
// moves cells), so that here only the way through is proven: the frames
// are written, keys are read, Alt X ends the run and the console's modes
// come back.
TEST_F(ConsoleUnderWine, AsInWindowsTerminalTheProgramRunsOnFramesAndEnds) {
  auto session = StartAsInWindowsTerminal();
  ASSERT_TRUE(session->waitForText("Decibel calculator")) << "no frame";
  // In 24-bit colour, which the console's cells cannot have: the credit
  // line's orange on the background's blue.
  const TerminalScreen s = session->capture();
  bool orange = false;
  for (int row = 1; row <= s.height; ++row)
    for (int column = 1; column + 6 <= s.width; ++column)
      if (s.text(column, row, 7) == "Decibel") orange = s.at(column, row).foreground == "255,170,0";
  EXPECT_TRUE(orange);
  session->sendKeys({"3", "Escape", "F1", "Escape", "M-x"});
  EXPECT_EQ(session->waitForStatus(), 0);
  EXPECT_TRUE(session->terminalGivenBack());
}

// Without a console, as without a terminal: the display check's status and
// its message on standard error.
TEST_F(ConsoleUnderWine, WithoutAConsoleTheProgramSaysSoAndEndsWith4) {
  const testing::ProcessResult run = testing::RunProgram(WineCommand(), "");
  EXPECT_EQ(run.status, 4);
  EXPECT_NE(run.err.find("Calculations without a console: logarix --calc"), std::string::npos)
      << run.err;
  EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace logarix::windows
