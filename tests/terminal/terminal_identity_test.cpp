// Which terminal emulator the program runs in, by its variables and its
// answers, and the stand-ins it gets: sextants only where the terminal
// draws them itself at the version it tells.

#include <gtest/gtest.h>

#include "frontends/terminal/terminal_identity.h"

namespace logarix::terminal {
namespace {

char32_t SextantRule(std::uint8_t, const std::uint8_t*, int) {
  return U'S';
}
char32_t CommonRule(std::uint8_t, const std::uint8_t*, int) {
  return U'C';
}
char32_t TextRule(std::uint8_t, const std::uint8_t*, int) {
  return U'T';
}
constexpr StandInSets kSets = {SextantRule, CommonRule, TextRule, nullptr};

// The set chosen, as its rule's letter.
char Chosen(const TerminalNames& names, const TerminalReplies& replies,
            const StandInSets& sets = kSets) {
  return static_cast<char>(ChooseStandIns(sets, IdentifyTerminal(names, replies))(0, nullptr, 0));
}

struct Case {
  const char* what;
  TerminalNames names;
  TerminalReplies replies;
  char set;  // S sextants, C common, T text
};

const Case kCases[] = {
    // The Linux console, whatever else the environment says.
    {"linux", {.term = "linux"}, {}, 'T'},
    {"linux-16color", {.term = "linux-16color"}, {}, 'T'},
    {"linux2.6", {.term = "linux2.6"}, {}, 'T'},
    {"linux in VTE's environment", {.term = "linux", .vteVersion = "7006"}, {}, 'T'},
    // Answered as Debian 12's terminals answer.
    {"xterm 379", {.term = "xterm"}, {"XTerm(379)", 41, 379}, 'C'},
    {"kitty 0.26.5",
     {.term = "xterm-kitty", .kittyWindowId = "1"},
     {"kitty(0.26.5)", 1, 4000},
     'S'},
    {"Alacritty 0.11", {.term = "alacritty", .alacrittyWindowId = "2097159"}, {"", 0, 1700}, 'C'},
    {"VTE 0.70", {.term = "xterm-256color", .vteVersion = "7006"}, {"", 65, 7006}, 'S'},
    {"rxvt-unicode 9.30", {.term = "rxvt-unicode-256color"}, {"", 85, 95}, 'C'},
    {"st 0.9", {.term = "st-256color"}, {}, 'C'},
    // The version bounds: kitty 0.19.3, VTE 0.60, foot 1.9.0, WezTerm
    // 20210814, Alacritty 0.13.2 (its terminal library 0.23).
    {"kitty 0.19.2", {.term = "xterm-kitty"}, {"kitty(0.19.2)", 1, 4000}, 'C'},
    {"kitty 0.19.3", {.term = "xterm-kitty"}, {"kitty(0.19.3)", 1, 4000}, 'S'},
    {"kitty over ssh, no variables", {.term = "xterm-256color"}, {"kitty(0.35.1)", 1, 4000}, 'S'},
    {"kitty telling no version", {.term = "xterm-kitty", .kittyWindowId = "1"}, {}, 'C'},
    {"VTE 0.59.91", {.term = "xterm-256color", .vteVersion = "5991"}, {}, 'C'},
    {"VTE 0.60.0", {.term = "xterm-256color", .vteVersion = "6000"}, {}, 'S'},
    {"VTE by its answer alone", {.term = "xterm-256color"}, {"", 65, 6800}, 'S'},
    {"foot 1.8.2", {.term = "foot"}, {"foot(1.8.2)", 1, 10802}, 'C'},
    {"foot 1.13.1", {.term = "foot"}, {"foot(1.13.1)", 1, 11301}, 'S'},
    {"foot without answers", {.term = "foot"}, {}, 'C'},
    {"WezTerm 20210502",
     {.term = "xterm-256color",
      .termProgram = "WezTerm",
      .termProgramVersion = "20210502-154244-3f7122cb"},
     {},
     'C'},
    {"WezTerm 20230712",
     {.term = "xterm-256color",
      .termProgram = "WezTerm",
      .termProgramVersion = "20230712-072601-f4abf8fd"},
     {},
     'S'},
    {"WezTerm by XTVERSION", {.term = "xterm-256color"}, {"WezTerm 20240203-110809-5046fc22"}, 'S'},
    {"Alacritty 0.13.1", {.term = "alacritty"}, {"", 0, 2100}, 'C'},
    {"Alacritty 0.13.2", {.term = "alacritty"}, {"", 0, 2300}, 'S'},
    {"Alacritty by its window id",
     {.term = "xterm-256color", .alacrittyWindowId = "94"},
     {"", 0, 2500},
     'S'},
    // Rio and Windows Terminal answer as Alacritty does: the number says
    // nothing without Alacritty's variables.
    {"model 0 alone", {.term = "xterm-256color"}, {"", 0, 2500}, 'C'},
    {"Windows Terminal", {.term = "xterm-256color", .wtSession = "0f5c2a34"}, {"", 0, 10}, 'C'},
    // In tmux the answers are tmux's; only the variables passed on from
    // the terminal around it tell, and only they with a version.
    {"VTE around tmux",
     {.term = "tmux-256color", .termProgram = "tmux", .vteVersion = "6800"},
     {"tmux 3.3a", 84, 0},
     'S'},
    {"kitty around tmux",
     {.term = "tmux-256color", .kittyWindowId = "3"},
     {"tmux 3.3a", 84, 0},
     'C'},
    {"Alacritty around GNU screen",
     {.term = "screen", .alacrittyWindowId = "94"},
     {"", 83, 40800},
     'C'},
    // Everything else draws with its font.
    {"xterm-256color", {.term = "xterm-256color"}, {}, 'C'},
    {"Apple Terminal", {.term = "xterm-256color", .termProgram = "Apple_Terminal"}, {}, 'C'},
    {"iTerm2", {.term = "xterm-256color", .termProgram = "iTerm.app"}, {"iTerm2 3.4.19"}, 'C'},
    {"nothing at all", {}, {}, 'C'},
};

TEST(TerminalIdentity, EachTerminalGetsTheSetItDrawsAtTheVersionItTells) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Chosen(c.names, c.replies), c.set);
  }
}

TEST(TerminalIdentity, AForcedSetWinsEverywhere) {
  const StandInSets forced = {SextantRule, CommonRule, TextRule, TextRule};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Chosen(c.names, c.replies, forced), 'T');
  }
}

TEST(TerminalIdentity, VersionsAreReadAsTheTerminalsWriteThem) {
  struct VersionCase {
    TerminalNames names;
    TerminalReplies replies;
    TerminalIdentity identity;
  };
  const VersionCase cases[] = {
      {{}, {"XTerm(379)"}, {TerminalKind::Xterm, 379}},
      {{}, {"kitty(0.26.5)"}, {TerminalKind::Kitty, 2605}},
      {{}, {"foot(1.13)"}, {TerminalKind::Foot, 11300}},
      {{}, {"WezTerm 20230712-072601-f4abf8fd"}, {TerminalKind::WezTerm, 20230712}},
      {{}, {"kitty(0.1234.5)"}, {TerminalKind::Kitty, 0}},  // not a version we can order
      {{}, {"kittyish(1.0)"}, {TerminalKind::Unknown, 0}},
      {{.vteVersion = "7006"}, {}, {TerminalKind::Vte, 7006}},
      {{.vteVersion = "garbage"}, {}, {TerminalKind::Vte, 0}},
      {{}, {"", 41, 379}, {TerminalKind::Xterm, 379}},
      {{.term = "alacritty"}, {"", 0, 1700}, {TerminalKind::Alacritty, 1700}},
      {{.term = "rxvt-unicode"}, {}, {TerminalKind::Rxvt, 0}},
      {{.term = "tmux-256color"}, {"tmux 3.3a", 84, 0}, {TerminalKind::Multiplexer, 0}},
  };
  for (const VersionCase& c : cases) {
    SCOPED_TRACE(std::string(c.replies.version) + " " + std::string(c.names.vteVersion));
    const TerminalIdentity got = IdentifyTerminal(c.names, c.replies);
    EXPECT_EQ(static_cast<int>(got.kind), static_cast<int>(c.identity.kind));
    EXPECT_EQ(got.version, c.identity.version);
  }
}

}  // namespace
}  // namespace logarix::terminal
