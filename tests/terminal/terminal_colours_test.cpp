#include <gtest/gtest.h>

#include <array>
#include <string>

#include "frontends/terminal/colours.h"
#include "frontends/terminal/terminal_machine.h"

namespace logarix::terminal {
namespace {

TEST(TerminalColours, RegisterValuesGiveTheFourLevelsPerChannel) {
  struct Case {
    std::uint8_t value;
    platform::Rgb rgb;
  };
  const Case cases[] = {
      {0x00, {0x00, 0x00, 0x00}}, {0x26, {0xFF, 0xAA, 0x00}}, {0x11, {0x00, 0x55, 0xAA}},
      {0x14, {0xAA, 0x55, 0x00}}, {0x38, {0x55, 0x55, 0x55}}, {0x3F, {0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    const platform::Rgb rgb = platform::RegisterRgb(c.value);
    EXPECT_EQ(rgb.red, c.rgb.red) << int{c.value};
    EXPECT_EQ(rgb.green, c.rgb.green) << int{c.value};
    EXPECT_EQ(rgb.blue, c.rgb.blue) << int{c.value};
  }
}

TEST(TerminalColours, EachDepthTakesTheNearestColourItHas) {
  const ColourTable direct = MakeColourTable(ColourDepth::Direct);
  const ColourTable cube = MakeColourTable(ColourDepth::Palette256);
  const ColourTable basic = MakeColourTable(ColourDepth::Basic16);
  EXPECT_EQ(direct[0x26], 0xFFAA00u);
  EXPECT_EQ(cube[0x26], 214u);  // 255, 175, 0
  EXPECT_EQ(cube[0x38], 240u);  // the grey 88 is nearer 55h than the cube's 95
  EXPECT_EQ(cube[0x3F], 231u);
  EXPECT_EQ(basic[0x14], 3u);  // brown is ANSI yellow
  EXPECT_EQ(basic[0x01], 4u);
  EXPECT_EQ(basic[0x3C], 9u);
}

TEST(TerminalColours, SgrParametersPerDepth) {
  std::string out;
  AppendSgrColour(out, ColourDepth::Direct, false, 0xFFAA00);
  out += '|';
  AppendSgrColour(out, ColourDepth::Palette256, true, 25);
  out += '|';
  AppendSgrColour(out, ColourDepth::Basic16, false, 3);
  out += '|';
  AppendSgrColour(out, ColourDepth::Basic16, true, 12);
  EXPECT_EQ(out, "38;2;255;170;0|48;5;25|33|104");
}

TEST(TerminalColours, TheEnvironmentChoosesTheDepthAndTheDisplay) {
  struct Case {
    const char* term;
    const char* colorTerm;
    bool inTmux;
    ColourDepth depth;
  };
  const Case cases[] = {
      {"xterm", "truecolor", false, ColourDepth::Direct},
      {"screen", "24bit", false, ColourDepth::Direct},
      {"xterm-256color", "", false, ColourDepth::Palette256},
      {"screen-256color", "", true, ColourDepth::Palette256},
      // 16 colours whose palette the terminal lets the program set.
      {"xterm", "", false, ColourDepth::Programmed16},
      {"xterm-16color", "", false, ColourDepth::Programmed16},
      {"rxvt-unicode", "", false, ColourDepth::Programmed16},
      {"linux", "", false, ColourDepth::Programmed16},
      {"tmux", "", true, ColourDepth::Programmed16},
      {"screen", "", true, ColourDepth::Programmed16},  // tmux under its old name
      // GNU screen passes no palette setting on; others are not known to take one.
      {"screen", "", false, ColourDepth::Basic16},
      {"screen.xterm", "", false, ColourDepth::Basic16},
      {"ansi", "", false, ColourDepth::Basic16},
      {"cons25", "", false, ColourDepth::Basic16},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseColourDepth(c.term, c.colorTerm, c.inTmux), c.depth)
        << c.term << " " << c.colorTerm << (c.inTmux ? " in tmux" : "");
  EXPECT_EQ(ChoosePaletteForm("linux"), PaletteForm::LinuxConsole);
  EXPECT_EQ(ChoosePaletteForm("xterm"), PaletteForm::Osc4);
  for (const char* term : {"", "dumb", "vt100", "xterm-mono", "hp-m"})
    EXPECT_FALSE(TermHasColour(term)) << term;
  for (const char* term : {"xterm", "linux", "screen", "xterm-kitty", "rxvt-unicode-256color"})
    EXPECT_TRUE(TermHasColour(term)) << term;
}

TEST(TerminalColours, TheLinuxConsoleAndGnuScreenHaveNoAlternateScreen) {
  EXPECT_FALSE(TermHasAlternateScreen("linux", false));
  EXPECT_FALSE(TermHasAlternateScreen("screen", false));
  EXPECT_FALSE(TermHasAlternateScreen("screen-256color", false));
  EXPECT_TRUE(TermHasAlternateScreen("screen", true));
  EXPECT_TRUE(TermHasAlternateScreen("xterm", false));
  EXPECT_TRUE(TermHasAlternateScreen("tmux-256color", true));
}

// A VGA colour index is set in the entry of the same colour's name, so that
// the terminal's own use of its colours keeps its sense.
TEST(TerminalColours, PaletteEntriesAndTheirSettings) {
  const TerminalColour entries[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int index = 0; index < 16; ++index) EXPECT_EQ(PaletteEntry(index), entries[index]) << index;
  std::string out;
  AppendPaletteSetting(out, PaletteForm::Osc4, PaletteEntry(13), platform::RegisterRgb(0x26));
  AppendPaletteSetting(out, PaletteForm::LinuxConsole, PaletteEntry(13),
                       platform::RegisterRgb(0x26));
  AppendPaletteSetting(out, PaletteForm::Osc4, PaletteEntry(3), platform::RegisterRgb(0x11));
  EXPECT_EQ(out, "\x1b]4;13;rgb:ff/aa/00\x1b\\\x1b]Pdffaa00\x1b]4;6;rgb:00/55/aa\x1b\\");
  EXPECT_EQ(PaletteReset(PaletteForm::Osc4), "\x1b]104\x1b\\");
  EXPECT_EQ(PaletteReset(PaletteForm::LinuxConsole), "\x1b]R");
  // The entry that shows a value best: the one set to it, else the nearest.
  std::array<std::uint8_t, 16> palette = platform::kDefaultPalette;
  palette[3] = 0x11;
  EXPECT_EQ(NearestPaletteEntry(palette, 0x11), 6u);
  EXPECT_EQ(NearestPaletteEntry(palette, 0x3E), 11u);
  EXPECT_EQ(NearestPaletteEntry(palette, 0x1A), 10u);  // 0, FFh, 55h is nearest light green
}

// With the terminal's own 16 colours, no text is hidden: any two register
// values that differ give a foreground and a background that differ. The
// orange banner on background colour 2 (brown, 14h) was brown on brown.
TEST(TerminalColours, SixteenColoursNeverHideTextThatTheVgaShows) {
  const ColourTable colours = MakeColourTable(ColourDepth::Basic16);
  const ColourTable nextNearest = MakeNextNearestTable(ColourDepth::Basic16);
  const ColourPair banner = PairColours(colours, nextNearest, 0x26, 0x14);
  EXPECT_EQ(banner.background, 3u);
  EXPECT_EQ(banner.foreground, 9u);  // bright red, as near to orange as brown is
  EXPECT_EQ(PairColours(colours, nextNearest, 0x3F, 0x01).foreground, 15u);  // no change needed
  for (int foreground = 0; foreground < 64; ++foreground) {
    for (int background = 0; background < 64; ++background) {
      const ColourPair pair =
          PairColours(colours, nextNearest, static_cast<std::uint8_t>(foreground),
                      static_cast<std::uint8_t>(background));
      EXPECT_EQ(pair.foreground == pair.background, foreground == background)
          << foreground << " on " << background;
    }
  }
}
}  // namespace
}  // namespace logarix::terminal
