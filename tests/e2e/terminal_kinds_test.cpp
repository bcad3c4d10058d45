// What each kind of terminal gets, byte by byte on a played
// pseudo-terminal: a 16-colour terminal has its palette set to the VGA's
// registers and reset, one without an alternate screen is cleared; on every
// way out.

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "e2e/pty_terminal.h"
#include "e2e/tmux_session.h"

namespace logarix::e2e {
namespace {

constexpr char kAlternateScreenOn[] = "\x1b[?1049h";
constexpr char kAlternateScreenOff[] = "\x1b[?1049l";
constexpr char kColoursBack[] = "\x1b[0m\x1b[0 q\x1b[?25h";
constexpr char kOscPaletteSetting[] = "\x1b]4;";
constexpr char kOscPaletteReset[] = "\x1b]104\x1b\\";
constexpr char kLinuxPaletteSetting[] = "\x1b]P";
constexpr char kLinuxPaletteReset[] = "\x1b]R";
constexpr char kClearedToBottomLeft[] = "\x1b[2J\x1b[999;1H";
constexpr char kTitle[] = "Decibel calculator";
constexpr char kAltX[] = "\x1bx";
constexpr char kF9[] = "\x1b[20~";

std::size_t Count(const std::string& text, std::string_view what, std::size_t from = 0,
                  std::size_t to = std::string::npos) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what, from); at != std::string::npos && at < to;
       at = text.find(what, at + 1))
    ++n;
  return n;
}

// The palette settings before `to`, not the queries of the colours found.
std::size_t CountSettings(const std::string& text, std::string_view setting, std::size_t to) {
  std::size_t n = 0;
  for (std::size_t at = text.find(setting); at != std::string::npos && at < to;
       at = text.find(setting, at + 1)) {
    const std::size_t end = text.find('\x1b', at + 1);
    if (text.substr(at, end - at).find('?') == std::string::npos) ++n;
  }
  return n;
}

enum class Way { AltX, CtrlC, Sigterm, Fault };

// Ends the run the given way, answering a final screen's key wait.
std::optional<int> EndRun(PtyTerminal& terminal, Way way) {
  const std::size_t from = terminal.output().size();
  switch (way) {
    case Way::AltX:
      terminal.type(kAltX);
      break;
    case Way::CtrlC:
      terminal.type("\x03");
      if (!terminal.waitForOutput("Error = 255", from)) return std::nullopt;
      terminal.type("q");
      break;
    case Way::Sigterm:
      terminal.signal(SIGTERM);
      break;
    case Way::Fault:
      terminal.signal(SIGSEGV);
      if (!terminal.waitForOutput("Error = 216", from)) return std::nullopt;
      terminal.type("q");
      break;
  }
  return terminal.waitForExit();
}

struct KindCase {
  const char* name;
  const char* term;
  Way way;
  int status;
  const char* paletteSetting;  // what sets an entry, nullptr when none is set
  bool alternateScreen;
  std::string givenBack;  // the last bytes of the run
};

void PrintTo(const KindCase& c, std::ostream* os) {
  *os << c.name;
}

class TerminalKinds : public ::testing::TestWithParam<KindCase> {
 protected:
  void SetUp() override { ASSERT_FALSE(ProgramPath().empty()) << "LOGARIX_BINARY is not set"; }
};

TEST_P(TerminalKinds, GetWhatTheyNeedAndAllOfItBackOnEveryWayOut) {
  const KindCase& c = GetParam();
  PtyTerminal terminal(
      {.term = c.term, .colorTerm = "", .kittyKeyboard = false, .synchronised = false});
  ASSERT_TRUE(terminal.waitForOutput(kTitle));
  const std::string& out = terminal.output();
  const std::size_t title = out.find(kTitle);
  if (c.paletteSetting != nullptr) {
    // All 16 entries, before the first cell.
    EXPECT_EQ(CountSettings(out, c.paletteSetting, title), 16u);
  } else {
    EXPECT_EQ(Count(out, kOscPaletteSetting) + Count(out, kLinuxPaletteSetting), 0u);
  }
  EXPECT_EQ(out.find(kAlternateScreenOn) != std::string::npos, c.alternateScreen);
  EXPECT_EQ(EndRun(terminal, c.way), c.status);
  EXPECT_TRUE(terminal.output().ends_with(c.givenBack));
  EXPECT_TRUE(terminal.settingsAsBefore());
}

const std::string kXtermBack = std::string(kOscPaletteReset) + kColoursBack + kAlternateScreenOff;
const std::string kLinuxBack =
    std::string(kLinuxPaletteReset) + kColoursBack + kClearedToBottomLeft;
const std::string kScreenBack = std::string(kColoursBack) + kClearedToBottomLeft;

INSTANTIATE_TEST_SUITE_P(
    Terminal, TerminalKinds,
    ::testing::Values(
        // TERM=xterm without COLORTERM: 16 colours, whose palette it takes.
        KindCase{"XtermAltX", "xterm", Way::AltX, 0, kOscPaletteSetting, true, kXtermBack},
        KindCase{"XtermCtrlC", "xterm", Way::CtrlC, 255, kOscPaletteSetting, true, kXtermBack},
        KindCase{"XtermSigterm", "xterm", Way::Sigterm, 128 + SIGTERM, kOscPaletteSetting, true,
                 kXtermBack},
        KindCase{"XtermFault", "xterm", Way::Fault, 216, kOscPaletteSetting, true, kXtermBack},
        // The Linux console: its own palette sequences, no alternate screen.
        KindCase{"LinuxAltX", "linux", Way::AltX, 0, kLinuxPaletteSetting, false, kLinuxBack},
        KindCase{"LinuxFault", "linux", Way::Fault, 216, kLinuxPaletteSetting, false, kLinuxBack},
        // GNU screen: neither a palette to set nor an alternate screen.
        KindCase{"ScreenAltX", "screen", Way::AltX, 0, nullptr, false, kScreenBack},
        KindCase{"ScreenSigterm", "screen", Way::Sigterm, 128 + SIGTERM, nullptr, false,
                 kScreenBack}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return info.param.name; });

// F9 changes register 3: its entry (cyan's, 6) is set again. rxvt-unicode
// recolours the cells in it itself, so nothing else is written; xterm
// shows them in the old colour until they are written again, and they are.
TEST(TerminalPalette, AColourKeySetsTheEntryOfItsRegisterAndRepaintsWhereNeeded) {
  struct Case {
    const char* term;
    bool repainted;
  };
  for (const Case& c : {Case{"xterm", true}, Case{"rxvt-unicode", false}}) {
    SCOPED_TRACE(c.term);
    PtyTerminal terminal(
        {.term = c.term, .colorTerm = "", .kittyKeyboard = false, .synchronised = false});
    ASSERT_TRUE(terminal.waitForOutput(kTitle));
    const std::size_t before = terminal.output().size();
    terminal.type(kF9);
    // Background colour 12: 31h.
    ASSERT_TRUE(terminal.waitForOutput("\x1b]4;6;rgb:55/55/aa\x1b\\", before));
    terminal.type(kAltX);
    EXPECT_EQ(terminal.waitForExit(), 0);
    const std::string& out = terminal.output();
    const std::size_t end = out.rfind(kAlternateScreenOff);
    EXPECT_EQ(Count(out, kOscPaletteSetting, before, end), 1u);
    EXPECT_EQ(Count(out, "Decibel", before), c.repainted ? 1u : 0u);
  }
}

}  // namespace
}  // namespace logarix::e2e
