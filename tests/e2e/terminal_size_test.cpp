// A terminal smaller than the page, on a played pseudo-terminal: the size
// asked for is given back at the end only when the terminal took the
// request and its user has not resized it since; the notice says how to
// quit, and Alt X and Ctrl-C do.

#include <gtest/gtest.h>

#include <string>

#include "e2e/pty_terminal.h"
#include "e2e/tmux_session.h"

namespace logarix::e2e {
namespace {

constexpr char kTitle[] = "Decibel calculator";
constexpr char kAltX[] = "\x1bx";

struct SizeCase {
  const char* name;
  bool honoured;       // the terminal takes the request for 80 x 25
  int resizedColumns;  // and its user then resizes it (0: not)
  const char* key;     // what ends the run
  int status;
  bool givenBack;  // 79 x 25 is asked for at the end
};

void PrintTo(const SizeCase& c, std::ostream* os) {
  *os << c.name;
}

class TerminalSizes : public ::testing::TestWithParam<SizeCase> {
 protected:
  void SetUp() override { ASSERT_FALSE(ProgramPath().empty()) << "LOGARIX_BINARY is not set"; }
};

TEST_P(TerminalSizes, AreGivenBackOnlyWhenTheProgramChangedThem) {
  const SizeCase& c = GetParam();
  PtyTerminal terminal({.term = "xterm-256color",
                        .kittyKeyboard = false,
                        .synchronised = false,
                        .columns = 79,
                        .rows = 25,
                        .honourResize = c.honoured});
  if (c.honoured) {
    ASSERT_TRUE(terminal.waitForOutput(kTitle));
  } else {
    // The notice says how to get out.
    ASSERT_TRUE(terminal.waitForOutput("press Alt X or Ctrl-C to quit"));
  }
  EXPECT_NE(terminal.output().find("\x1b[8;25;80t"), std::string::npos);
  if (c.resizedColumns != 0) {
    const std::size_t from = terminal.output().size();
    terminal.resize(c.resizedColumns, 25);
    ASSERT_TRUE(terminal.waitForOutput(kTitle, from));
  }
  const std::size_t end = terminal.output().size();
  terminal.type(c.key);
  EXPECT_EQ(terminal.waitForExit(), c.status);
  EXPECT_EQ(terminal.output().find("\x1b[8;25;79t", end) != std::string::npos, c.givenBack);
  EXPECT_TRUE(terminal.settingsAsBefore());
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, TerminalSizes,
    ::testing::Values(SizeCase{"TakenAndKept", true, 0, kAltX, 0, true},
                      SizeCase{"TakenThenResizedByTheUser", true, 100, kAltX, 0, false},
                      // At the notice, Alt X and Ctrl-C end the program as from the menu;
                      // the break screen, which cannot be seen, waits for no key.
                      SizeCase{"NotTakenAltX", false, 0, kAltX, 0, false},
                      SizeCase{"NotTakenCtrlC", false, 0, "\x03", 255, false}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace logarix::e2e
