// The program on a pseudo-terminal played as Debian 12's terminal
// emulators answer (their answers recorded from each): what it chooses by
// their answers, and what it leaves them with.

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "e2e/pty_terminal.h"
#include "e2e/tmux_session.h"

namespace logarix::e2e {
namespace {

constexpr char kTitle[] = "Decibel calculator";
constexpr char kF9[] = "\x1b[20~";
constexpr char kSextantLead[] = "\xF0\x9F\xAC";  // U+1FB00-1FB3F in UTF-8

// How the terminals answer, as recorded.
PlayedTerminal Xterm379() {
  return {.version = "XTerm(379)",
          .secondary = "41;379;0",
          .modes = {{1036, 2}, {1039, 2}, {2026, 0}},
          .palette = {"rgb:0000/0000/0000", "rgb:cdcd/0000/0000", "rgb:0000/cdcd/0000",
                      "rgb:cdcd/cdcd/0000", "rgb:0000/0000/eeee", "rgb:cdcd/0000/cdcd",
                      "rgb:0000/cdcd/cdcd", "rgb:e5e5/e5e5/e5e5", "rgb:7f7f/7f7f/7f7f",
                      "rgb:ffff/0000/0000", "rgb:0000/ffff/0000", "rgb:ffff/ffff/0000",
                      "rgb:5c5c/5c5c/ffff", "rgb:ffff/0000/ffff", "rgb:0000/ffff/ffff",
                      "rgb:ffff/ffff/ffff"},
          .cursorColour = "rgb:0000/0000/0000"};
}

PlayedTerminal RxvtUnicode930() {
  return {.secondary = "85;95;0",
          .modes = {{1036, 0}, {1039, 0}, {2026, 0}},
          .palette = {"rgb:0000/0000/0000", "rgb:cdcd/0000/0000", "rgb:0000/cdcd/0000",
                      "rgb:cdcd/cdcd/0000", "rgb:0000/0000/cdcd", "rgb:cdcd/0000/cdcd",
                      "rgb:0000/cdcd/cdcd", "rgb:e5e5/e5e5/e5e5", "rgb:4d4d/4d4d/4d4d",
                      "rgb:ffff/0000/0000", "rgb:0000/ffff/0000", "rgb:ffff/ffff/0000",
                      "rgb:0000/0000/ffff", "rgb:ffff/0000/ffff", "rgb:0000/ffff/ffff",
                      "rgb:ffff/ffff/ffff"},
          .takesPaletteReset = false,
          .takesCursorReset = false,
          .terminator = "\x1b"};
}

PlayedTerminal Kitty0265() {
  return {
      .version = "kitty(0.26.5)", .secondary = "1;4000;26", .cursorColour = "rgb:cccc/cccc/cccc"};
}

PlayedTerminal Alacritty(const char* libraryVersion) {
  return {.secondary = std::string("0;") + libraryVersion + ";1",
          .cursorColour = "rgb:0000/0000/0000"};
}

// A terminal with 16 colours to set (TERM without COLORTERM), played.
PtyOptions SixteenColours(const char* term, const PlayedTerminal& played) {
  return {.term = term,
          .colorTerm = "",
          .kittyKeyboard = false,
          .synchronised = false,
          .played = played};
}

class TerminalEmulators : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(ProgramPath().empty()) << "LOGARIX_BINARY is not set"; }
};

// Sextants only where the terminal draws them itself at the version it
// tells: kitty 0.26.5 is known by its answer only, and the page is drawn
// anew with them; Alacritty 0.11 takes them from a font (0.13.2 draws them).
TEST_F(TerminalEmulators, GetSextantsOnlyWhereTheyDrawThemAtTheVersionTheyTell) {
  struct Case {
    const char* what;
    PtyOptions options;
    bool sextants;
  };
  const Case cases[] = {
      {"kitty 0.26.5", {.term = "xterm-kitty", .played = Kitty0265()}, true},
      {"Alacritty 0.11", {.term = "alacritty", .played = Alacritty("1700")}, false},
      {"Alacritty 0.13.2", {.term = "alacritty", .played = Alacritty("2300")}, true},
      {"xterm 379", {.term = "xterm", .colorTerm = "", .played = Xterm379()}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PtyOptions options = c.options;
    options.kittyKeyboard = false;
    PtyTerminal terminal(options);
    ASSERT_TRUE(terminal.waitForOutput(kTitle));
    if (c.sextants) {
      EXPECT_TRUE(terminal.waitForOutput(kSextantLead));
    }
    terminal.type("\x1bx");
    EXPECT_EQ(terminal.waitForExit(), 0);
    EXPECT_EQ(terminal.output().find(kSextantLead) != std::string::npos, c.sextants);
  }
}

// Debian's xterm sends Alt-x as ø until told to send Esc before Alt and
// Meta keys; each mode is given back as found, on every way out.
TEST_F(TerminalEmulators, AltXEndsXtermAsShippedAndItsAltModesComeBack) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> modes;  // as found: 1 set, 2 reset
    bool bySignal;
  };
  const Case cases[] = {
      {"Debian's xterm", {{1036, 2}, {1039, 2}}, false},
      {"Debian's xterm, ended by SIGTERM", {{1036, 2}, {1039, 2}}, true},
      {"metaSendsEscape set by its user", {{1036, 1}, {1039, 2}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayedTerminal played = Xterm379();
    played.modes = c.modes;
    PtyTerminal terminal(SixteenColours("xterm", played));
    ASSERT_TRUE(terminal.waitForOutput(kTitle));
    ASSERT_TRUE(terminal.waitForOutput("\x1b[?1036h"));
    if (c.bySignal) {
      terminal.signal(SIGTERM);
      EXPECT_EQ(terminal.waitForExit(), 128 + SIGTERM);
    } else {
      terminal.typeAltX();
      EXPECT_EQ(terminal.waitForExit(), 0);
    }
    for (const auto& [mode, state] : c.modes) EXPECT_EQ(terminal.modeState(mode), state) << mode;
    EXPECT_TRUE(terminal.settingsAsBefore());
  }
}

// rxvt-unicode has no palette reset: it gets the 16 colours it answered
// back, after a colour key changed one of them too; xterm takes the reset
// and gets its colours all the same.
TEST_F(TerminalEmulators, GetTheirOwnPaletteBackEvenWithoutAReset) {
  struct Case {
    const char* what;
    const char* term;
    PlayedTerminal played;
  };
  const Case cases[] = {
      {"rxvt-unicode 9.30", "rxvt-unicode", RxvtUnicode930()},
      {"xterm 379", "xterm", Xterm379()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PtyTerminal terminal(SixteenColours(c.term, c.played));
    ASSERT_TRUE(terminal.waitForOutput(kTitle));
    EXPECT_NE(terminal.palette(), c.played.palette) << "the VGA's colours while it runs";
    const std::size_t before = terminal.output().size();
    terminal.type(kF9);
    ASSERT_TRUE(terminal.waitForOutput("\x1b]4;6;rgb:55/55/aa\x1b\\", before));
    terminal.type("\x1bx");
    EXPECT_EQ(terminal.waitForExit(), 0);
    EXPECT_EQ(terminal.palette(), c.played.palette);
  }
}

// xterm and rxvt-unicode draw the cursor in a colour of their own, black
// by default; the VGA draws it in the foreground colour of its cell. It is
// set so where the terminal can be given its own back: by the reset, or
// by the colour it answered. rxvt-unicode has no reset and answers only a
// colour set by its user.
TEST_F(TerminalEmulators, HaveTheCursorInItsCellsColourAndTheirOwnBack) {
  PlayedTerminal rxvtWithColour = RxvtUnicode930();
  rxvtWithColour.cursorColour = "rgb:ffff/0000/0000";
  struct Case {
    const char* what;
    const char* term;
    PlayedTerminal played;
    bool set;
  };
  const Case cases[] = {
      {"xterm 379", "xterm", Xterm379(), true},
      {"rxvt-unicode 9.30", "rxvt-unicode", RxvtUnicode930(), false},
      {"rxvt-unicode with a cursorColor", "rxvt-unicode", rxvtWithColour, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PtyTerminal terminal(SixteenColours(c.term, c.played));
    ASSERT_TRUE(terminal.waitForOutput(kTitle));
    terminal.type("3");
    ASSERT_TRUE(terminal.waitForOutput("30.00 dBm"));
    if (c.set) {
      // The cursor in field 1, white on the form's colour.
      EXPECT_TRUE(terminal.waitForOutput("\x1b]12;rgb:ff/ff/ff\x1b\\"));
    }
    terminal.type("\x1b\x1bx");
    EXPECT_EQ(terminal.waitForExit(), 0);
    EXPECT_EQ(terminal.output().find("\x1b]12;rgb:") != std::string::npos, c.set);
    EXPECT_EQ(terminal.cursorColour(), c.played.cursorColour);
  }
}

}  // namespace
}  // namespace logarix::e2e
