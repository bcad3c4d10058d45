#include <gtest/gtest.h>

#include "platform/terminal/colours.h"
#include "platform/terminal/terminal_machine.h"

namespace logarix::platform::terminal {
namespace {

TEST(TerminalColours, RegisterValuesGiveTheFourLevelsPerChannel) {
  struct Case {
    std::uint8_t value;
    Rgb rgb;
  };
  const Case cases[] = {
      {0x00, {0x00, 0x00, 0x00}}, {0x26, {0xFF, 0xAA, 0x00}}, {0x11, {0x00, 0x55, 0xAA}},
      {0x14, {0xAA, 0x55, 0x00}}, {0x38, {0x55, 0x55, 0x55}}, {0x3F, {0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    const Rgb rgb = RegisterRgb(c.value);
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
  EXPECT_EQ(ChooseColourDepth("xterm", "truecolor"), ColourDepth::Direct);
  EXPECT_EQ(ChooseColourDepth("screen", "24bit"), ColourDepth::Direct);
  EXPECT_EQ(ChooseColourDepth("xterm-256color", ""), ColourDepth::Palette256);
  EXPECT_EQ(ChooseColourDepth("linux", ""), ColourDepth::Basic16);
  for (const char* term : {"", "dumb", "vt100", "xterm-mono", "hp-m"})
    EXPECT_FALSE(TermHasColour(term)) << term;
  for (const char* term : {"xterm", "linux", "screen", "xterm-kitty", "rxvt-unicode-256color"})
    EXPECT_TRUE(TermHasColour(term)) << term;
}

}  // namespace
}  // namespace logarix::platform::terminal
