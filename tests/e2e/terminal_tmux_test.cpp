// The program as users run it, in tmux: what it shows, in which colours,
// how it takes keys, and that every way out gives the terminal back.

#include <gtest/gtest.h>

#include "e2e/tmux_session.h"

namespace logarix::e2e {
namespace {

// The default colours as 24-bit values: palette register 13 (orange), the
// background 11h, the menu colour 2Ah, white 3Fh.
constexpr char kOrange[] = "255,170,0";
constexpr char kBackground[] = "0,85,170";
constexpr char kMenu[] = "85,170,85";
constexpr char kWhite[] = "255,255,255";
constexpr char kCreditLine[] = "Decibel calculator for radio amateurs v1.0";

class TerminalRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_FALSE(ProgramPath().empty()) << "LOGARIX_BINARY is not set";
  }

  std::unique_ptr<TmuxSession> Start(TmuxOptions options = {}) {
    auto session = std::make_unique<TmuxSession>(std::move(options));
    EXPECT_TRUE(session->waitForText(kCreditLine)) << "no title screen";
    return session;
  }

  void EndWithAltX(TmuxSession& session) {
    session.sendKeys({"M-x"});
    EXPECT_EQ(session.waitForStatus(), 0);
    EXPECT_TRUE(session.terminalGivenBack());
  }
};

TEST_F(TerminalRun, TheTitleScreenAt80x25InItsColours) {
  auto session = Start();
  const TerminalScreen s = session->capture();
  EXPECT_EQ(s.text(19, 3, 42), kCreditLine);
  EXPECT_EQ(s.at(19, 3).foreground, kOrange);
  EXPECT_EQ(s.at(19, 3).background, kBackground);
  EXPECT_EQ(s.text(18, 24, 27), "F1 for help and information");
  EXPECT_EQ(s.at(18, 24).foreground, kWhite);
  EXPECT_NE(s.row(24).find(" in use"), std::string::npos);
  EXPECT_EQ(s.at(5, 5).background, kMenu);
  // The long arrows by their stand-ins that every common font has: TERM
  // names no terminal that draws sextants.
  EXPECT_EQ(s.text(38, 12, 6), "◄─↑↓─►");
  EXPECT_EQ(session->format("#{alternate_on}"), "1");
  EndWithAltX(*session);
}

// The stand-ins by what the terminal around tmux is: plain text on the
// Linux console, sextants where the terminal draws them itself at the
// version it tells. tmux answers for the terminal it runs in, so kitty's
// name alone, with no version, gets the common set.
TEST_F(TerminalRun, EachKindOfTerminalGetsItsStandIns) {
  struct Case {
    const char* term;
    const char* variable;
    int titleColumn, titleCells;
    const char* title;  // on row 1
    const char* keys;   // the menu's key line from column 38
  };
  const Case cases[] = {
      {"linux", "NONE=", 29, 19, "LOGARIX Version 1.0", "<-↑↓->"},
      {"xterm-256color", "VTE_VERSION=7006", 22, 4, "▌ 🬔🬧",
       "◀─↑↓─▶"},  // L and O's upper halves
      {"xterm-kitty", "KITTY_WINDOW_ID=1", 29, 19, "LOGARIX Version 1.0", "◄─↑↓─►"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    auto session = Start({.term = c.term, .environment = {c.variable}});
    const TerminalScreen s = session->capture();
    EXPECT_EQ(s.text(c.titleColumn, 1, c.titleCells), c.title);
    EXPECT_EQ(s.text(38, 12, 6), c.keys);
    EndWithAltX(*session);
  }
}

TEST_F(TerminalRun, ALargerTerminalShowsThePageCentredInTheBorderColour) {
  auto session = Start({.width = 100, .height = 31});
  const TerminalScreen s = session->capture();
  // (100 - 80) / 2 = 10 columns and (31 - 25) / 2 = 3 rows of margin.
  EXPECT_EQ(s.text(29, 6, 42), kCreditLine);
  EXPECT_EQ(s.at(1, 1).background, kBackground);
  EXPECT_EQ(s.at(100, 31).background, kBackground);
  EXPECT_EQ(s.at(5, 10).background, kBackground);
  EXPECT_EQ(s.at(15, 8).background, kMenu);  // the menu box's corner cell
  // F9: the next background colour, 31h, for the page and the border alike.
  session->sendKeys({"F9"});
  EXPECT_TRUE(session->waitFor(
      [](const TerminalScreen& t) { return t.at(1, 1).background == "85,85,170"; }));
  const TerminalScreen after = session->capture();
  EXPECT_EQ(after.at(29, 6).background, "85,85,170");
  EXPECT_EQ(after.at(95, 20).background, "85,85,170");
  EXPECT_EQ(after.at(15, 8).background, kMenu);
  EndWithAltX(*session);
}

TEST_F(TerminalRun, F11ChangesTheMenuColour) {
  auto session = Start();
  session->sendKeys({"F11"});
  // Menu colour 3, 23h.
  EXPECT_TRUE(session->waitFor(
      [](const TerminalScreen& t) { return t.at(5, 5).background == "85,170,170"; }));
  EXPECT_EQ(session->capture().at(19, 3).background, kBackground);
  EndWithAltX(*session);
}

TEST_F(TerminalRun, TheColourArgumentsChooseTheStartingColours) {
  // Background 15 (39h) and menu colour 0 (18h).
  auto session = Start({.arguments = {"15", "0"}});
  const TerminalScreen s = session->capture();
  EXPECT_EQ(s.at(19, 3).background, "85,85,255");
  EXPECT_EQ(s.at(5, 5).background, "0,85,85");
  EndWithAltX(*session);
}

struct DepthCase {
  const char* name;
  const char* term;
  const char* colorTerm;
  bool tmuxUnset;
  const char* orange;
  const char* background;
};

void PrintTo(const DepthCase& c, std::ostream* os) {
  *os << c.term;
}

class ColourDepths : public TerminalRun, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(ColourDepths, ThePaletteIsShownInWhatTheTerminalHas) {
  const DepthCase& c = GetParam();
  auto session = Start({.term = c.term, .colorTerm = c.colorTerm, .tmuxUnset = c.tmuxUnset});
  const TerminalScreen s = session->capture();
  EXPECT_EQ(s.at(19, 3).foreground, c.orange);
  EXPECT_EQ(s.at(19, 3).background, c.background);
  EndWithAltX(*session);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, ColourDepths,
    ::testing::Values(DepthCase{"Direct", "xterm-256color", "24bit", false, kOrange, kBackground},
                      // The 256-colour cube's nearest entries.
                      DepthCase{"Palette256", "tmux-256color", "", false, "i214", "i25"},
                      // The entries set to registers 13 and 3: bright magenta's and cyan's.
                      DepthCase{"Programmed16", "xterm", "", false, "i13", "i6"},
                      // Taken for GNU screen, which sets no palette: brown (ANSI
                      // yellow) and blue of the 16 colours.
                      DepthCase{"Basic16", "screen", "", true, "i3", "i4"}),
    [](const ::testing::TestParamInfo<DepthCase>& info) { return info.param.name; });

TEST_F(TerminalRun, TheRoadOfOneEntry) {
  auto session = Start();
  session->sendKeys({"3"});
  ASSERT_TRUE(session->waitForText("30.00 dBm"));
  session->sendKeys({"Home", "DC", "DC", "DC", "DC", "DC", "DC", "DC", "5", "Space", "m", "W"});
  session->sendKeys({"Enter"});
  EXPECT_TRUE(session->waitForText("6.990 dBm"));
  EXPECT_TRUE(session->capture().contains("-23.01 dBW"));
  EXPECT_TRUE(session->capture().contains("5 mW"));
  session->sendKeys({"Escape"});
  EXPECT_TRUE(session->waitFor([](const TerminalScreen& t) { return !t.contains("6.990 dBm"); }));
  EndWithAltX(*session);
}

TEST_F(TerminalRun, HelpPagesAndClosesWithTheScreenBack) {
  auto session = Start();
  session->sendKeys({"F1"});
  ASSERT_TRUE(session->waitForText("Use Page Up/Down"));
  const std::string firstPage = session->capture().row(1);
  session->sendKeys({"NPage"});
  ASSERT_TRUE(session->waitFor([&](const TerminalScreen& t) { return t.row(1) != firstPage; }));
  session->sendKeys({"PPage"});
  EXPECT_TRUE(session->waitFor([&](const TerminalScreen& t) { return t.row(1) == firstPage; }));
  session->sendKeys({"Escape"});
  EXPECT_TRUE(session->waitForText(kCreditLine));
  EXPECT_FALSE(session->capture().contains("Use Page Up/Down"));
  EndWithAltX(*session);
}

TEST_F(TerminalRun, ResizingRedrawsThePageWhereItNowBelongs) {
  auto session = Start();
  session->resize(90, 27);
  EXPECT_TRUE(
      session->waitFor([](const TerminalScreen& t) { return t.text(24, 4, 42) == kCreditLine; }));
  EndWithAltX(*session);
}

// 80 x 24, where most terminals open: the page's rows 1 to 23, and on the
// last line whichever of rows 24 and 25 the screen uses.
TEST_F(TerminalRun, At80x24TheMenuAFormAndTheHelpWorkWithTheirLastLine) {
  auto session = Start({.width = 80, .height = 24});
  const TerminalScreen menu = session->capture();
  EXPECT_EQ(menu.text(18, 24, 27), "F1 for help and information");
  EXPECT_NE(menu.row(24).find(" in use"), std::string::npos);
  EXPECT_EQ(menu.text(19, 3, 42), kCreditLine);
  session->sendKeys({"3"});
  ASSERT_TRUE(session->waitForText("30.00 dBm"));
  EXPECT_EQ(session->capture().text(18, 24, 27), "F1 for help and information");
  session->sendKeys({"F1"});
  ASSERT_TRUE(session->waitForText("Use Page Up/Down"));
  const TerminalScreen help = session->capture();
  EXPECT_EQ(help.text(14, 24, 16), "Use Page Up/Down");
  EXPECT_FALSE(help.contains("F1 for help"));
  session->sendKeys({"NPage"});
  EXPECT_TRUE(session->waitFor([&](const TerminalScreen& t) { return t.row(1) != help.row(1); }));
  session->sendKeys({"Escape"});
  ASSERT_TRUE(session->waitForText("F1 for help and information"));
  EXPECT_TRUE(session->capture().contains("30.00 dBm"));
  session->sendKeys({"Escape"});
  EXPECT_TRUE(session->waitFor([](const TerminalScreen& t) { return !t.contains("30.00 dBm"); }));
  EndWithAltX(*session);
}

TEST_F(TerminalRun, GrownFrom80x24To80x25ItShowsEveryRow) {
  auto session = Start({.width = 80, .height = 24});
  session->sendKeys({"F1"});
  ASSERT_TRUE(session->waitForText("Use Page Up/Down"));
  session->resize(80, 25);
  ASSERT_TRUE(session->waitFor(
      [](const TerminalScreen& t) { return t.text(14, 25, 16) == "Use Page Up/Down"; }));
  EXPECT_EQ(session->capture().row(24), std::string(80, ' '));
  session->sendKeys({"Escape"});
  ASSERT_TRUE(session->waitFor(
      [](const TerminalScreen& t) { return t.text(18, 24, 27) == "F1 for help and information"; }));
  const TerminalScreen s = session->capture();
  EXPECT_EQ(s.row(25), std::string(80, ' '));
  EXPECT_EQ(s.text(19, 3, 42), kCreditLine);
  EndWithAltX(*session);
}

TEST_F(TerminalRun, ASmallTerminalGetsANoticeUntilItIsEnlarged) {
  TmuxSession session({.width = 79, .height = 25});
  ASSERT_TRUE(session.waitForText("at least 80 x 24"));
  EXPECT_FALSE(session.capture().contains(kCreditLine));
  session.sendKeys({"3"});  // typed blind: dropped
  session.resize(80, 25);
  ASSERT_TRUE(session.waitForText(kCreditLine));
  EXPECT_FALSE(session.capture().contains("30.00 dBm"));
  EndWithAltX(session);
}

TEST_F(TerminalRun, TheNoticeNamesTheKeysThatQuitAndAltXDoes) {
  TmuxSession session({.width = 79, .height = 25});
  ASSERT_TRUE(session.waitForText("press Alt X or Ctrl-C to quit"));
  session.sendKeys({"M-x"});
  EXPECT_EQ(session.waitForStatus(), 0);
  EXPECT_TRUE(session.terminalGivenBack());
}

// The keys that end the program, typed into a real terminal: Alt X at
// once, a user break through its final screen, which waits for one more
// key. Signals and faults are played on a pseudo-terminal
// (terminal_faults_test.cpp).
struct WayOut {
  const char* name;
  const char* key;
  const char* finalScreen;  // or nullptr
  int status;
};

void PrintTo(const WayOut& w, std::ostream* os) {
  *os << w.name;
}

class WaysOut : public TerminalRun, public ::testing::WithParamInterface<WayOut> {};

TEST_P(WaysOut, GiveTheTerminalBackAsFound) {
  const WayOut& w = GetParam();
  auto session = Start();
  session->sendKeys({w.key});
  if (w.finalScreen != nullptr) {
    ASSERT_TRUE(session->waitForText(w.finalScreen));
    EXPECT_TRUE(session->capture().contains("Press a key to quit"));
    session->sendKeys({"q"});
  }
  EXPECT_EQ(session->waitForStatus(), w.status);
  EXPECT_TRUE(session->terminalGivenBack());
}

INSTANTIATE_TEST_SUITE_P(Terminal, WaysOut,
                         ::testing::Values(WayOut{"AltX", "M-x", nullptr, 0},
                                           WayOut{"CtrlC", "C-c", "Error = 255", 255}),
                         [](const ::testing::TestParamInfo<WayOut>& info) {
                           return info.param.name;
                         });

// Standard input from elsewhere: the keys still come from the terminal,
// as a pager reads them.
TEST_F(TerminalRun, WithInputFromAFileTheKeysComeFromTheTerminal) {
  auto session = Start({.input = "/dev/null"});
  session->sendKeys({"3"});
  ASSERT_TRUE(session->waitForText("30.00 dBm"));
  session->sendKeys({"Escape"});
  EXPECT_TRUE(session->waitFor([](const TerminalScreen& t) { return !t.contains("30.00 dBm"); }));
  EndWithAltX(*session);
}

TEST_F(TerminalRun, CtrlZSuspendsWithTheTerminalBackAndResumesRedrawn) {
  auto session = Start();
  session->sendKeys({"3"});
  ASSERT_TRUE(session->waitForText("30.00 dBm"));
  session->sendKeys({"C-z"});
  ASSERT_TRUE(session->waitForNote("suspended"));
  EXPECT_EQ(session->note("suspended"), session->note("before"));
  EXPECT_EQ(session->format("#{alternate_on}"), "0");
  EXPECT_EQ(session->format("#{cursor_flag}"), "1");
  session->touchNote("resume");
  ASSERT_TRUE(session->waitForText("30.00 dBm"));
  EXPECT_EQ(session->format("#{alternate_on}"), "1");
  session->sendKeys({"Escape"});
  EXPECT_TRUE(session->waitFor([](const TerminalScreen& t) { return !t.contains("30.00 dBm"); }));
  EndWithAltX(*session);
}

TEST_F(TerminalRun, AMonochromeTerminalEndsWithCode4AndThePlainMessage) {
  TmuxSession session({.term = "dumb", .colorTerm = ""});
  EXPECT_EQ(session.waitForStatus(), 4);
  const TerminalScreen s = session.capture();
  EXPECT_TRUE(s.contains("Programme can't run..."));
  EXPECT_TRUE(s.contains("Needs a VGA colour monitor"));
  EXPECT_TRUE(s.contains("Calculations without a terminal: logarix --calc"));
  EXPECT_FALSE(s.contains("Press a key"));
  EXPECT_TRUE(session.terminalGivenBack());
}

}  // namespace
}  // namespace logarix::e2e
