#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "frontends/terminal/screen_writer.h"

namespace logarix::terminal {
namespace {

std::size_t Count(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

// A blank mode-3 page with the cursor hidden, shown once so that the next
// frame holds only what changes.
struct Fixture {
  platform::VideoState video;
  ScreenWriter writer;

  explicit Fixture(int columns = 80, int rows = 25, ColourDepth depth = ColourDepth::Direct) {
    for (int i = 0; i < platform::kPageBytes; i += 2) {
      video.page[i] = ' ';
      video.page[i + 1] = platform::kAttrDefault;
    }
    video.palette = platform::kDefaultPalette;
    video.cursor.startLine = platform::kCursorHiddenBit;
    SetColourDepth(writer, depth);
    SetTerminalSize(writer, columns, rows);
    ComposeFrame(writer, video);
  }
  void put(int cell, char c, std::uint8_t attribute) {
    video.page[2 * cell] = static_cast<std::uint8_t>(c);
    video.page[2 * cell + 1] = attribute;
  }
  const std::string& frame() {
    ComposeFrame(writer, video);
    return writer.frame;
  }
};

TEST(TerminalScreenWriter, NothingChangedWritesNothing) {
  Fixture f;
  EXPECT_EQ(f.frame(), "");
}

TEST(TerminalScreenWriter, OneChangedCellIsOneMoveAndOneCharacter) {
  Fixture f;
  f.put(platform::CellIndex(10, 2), 'x', platform::kAttrDefault);
  EXPECT_EQ(f.frame(), "\x1b[3;11Hx");
}

TEST(TerminalScreenWriter, ColoursGoThroughThePaletteRegisters) {
  Fixture f;
  f.put(0, 'a', 0x3D);  // foreground 13, background 3
  f.video.palette[13] = 0x26;
  f.video.palette[3] = 0x11;
  EXPECT_EQ(f.frame(), "\x1b[1;1H\x1b[38;2;255;170;0;48;2;0;85;170ma");
}

TEST(TerminalScreenWriter, APaletteChangeRepaintsTheCellsOfThatColourOnly) {
  Fixture f;
  for (int i = 0; i < 10; ++i) f.put(500 + i, static_cast<char>('A' + i), 0x1F);
  for (int i = 0; i < 10; ++i) f.put(900 + i, 'z', 0x2F);
  f.frame();
  f.video.palette[1] = 0x3C;
  const std::string frame = f.frame();
  EXPECT_NE(frame.find("ABCDEFGHIJ"), std::string::npos);
  EXPECT_EQ(frame.find('z'), std::string::npos);
}

TEST(TerminalScreenWriter, ALargerTerminalCentresThePageInTheBorderColour) {
  Fixture f(100, 31);
  f.put(0, 'x', platform::kAttrDefault);
  EXPECT_EQ(f.frame(), "\x1b[4;11Hx");
  f.video.border = 0x01;
  const std::string margin = f.frame();
  EXPECT_NE(margin.find("48;2;0;0;170m"), std::string::npos);
  EXPECT_EQ(Count(margin, " "), 100u * 31u - 2000u);
  EXPECT_EQ(margin.find('x'), std::string::npos);
}

TEST(TerminalScreenWriter, TheCursorsShapesAndHiding) {
  Fixture f;
  f.video.cursor = {5, 3, 6, 7};
  EXPECT_EQ(f.frame(), "\x1b[4;6H\x1b[3 q\x1b[?25h");
  f.video.cursor = {5, 3, 2, 15};
  EXPECT_EQ(f.frame(), "\x1b[1 q");
  f.video.cursor.startLine = 0x20;
  EXPECT_EQ(f.frame(), "\x1b[?25l");
}

// The stand-in of a redefined code comes from the rule given, which is
// shown the code's bitmap in the font: a new bitmap, a new character.
TEST(TerminalScreenWriter, CodePage437AndStandInsAreShownAsUnicode) {
  Fixture f;
  f.writer.standIns = [](std::uint8_t code, const std::uint8_t* bitmap, int) -> char32_t {
    return code == 0x82 && bitmap[9] == 0x46 ? U'\u23E8' : 0;
  };
  f.put(0, '\xCD', platform::kAttrDefault);
  f.put(1, '\x82', platform::kAttrDefault);
  f.video.userGlyphs[0x82] = true;
  f.video.font[0x82 * platform::kGlyphBytes + 9] = 0x46;
  EXPECT_EQ(f.frame(), "\x1b[1;1H\u2550\u23E8");
  f.video.font[0x82 * platform::kGlyphBytes + 9] = 0;
  EXPECT_EQ(f.frame(), "\x1b[1;2H\u00E9");
}

TEST(TerminalScreenWriter, SynchronisedTerminalsGetEachFrameAsOneUpdate) {
  Fixture f;
  f.writer.synchronised = true;
  f.put(0, 'x', platform::kAttrDefault);
  EXPECT_EQ(f.frame(), "\x1b[?2026h\x1b[1;1Hx\x1b[?2026l");
  EXPECT_EQ(f.frame(), "");
}

TEST(TerminalScreenWriter, ATooSmallTerminalGetsANoticeOnceAndThePageWhenLargeEnough) {
  Fixture f(79, 25);
  EXPECT_NE(f.writer.frame.find("at least 80 x 24; this one is 79 x 25"), std::string::npos);
  EXPECT_NE(f.writer.frame.find("press Alt X or Ctrl-C to quit"), std::string::npos);
  f.put(0, 'x', platform::kAttrDefault);
  EXPECT_EQ(f.frame(), "");
  SetTerminalSize(f.writer, 80, 25);
  const std::string page = f.frame();
  EXPECT_EQ(Count(page, " ") + Count(page, "x"), 2000u);
}

// On 24 lines the last line shows row 25 when it holds any character, else
// row 24, and the cursor goes with the row it is on.
TEST(TerminalScreenWriter, TwentyFourLinesShowRow25OrRow24OnTheLast) {
  Fixture f(80, 24);
  EXPECT_EQ(Count(f.writer.frame, " "), 80u * 24u);
  f.put(platform::CellIndex(17, 23), 'F', platform::kAttrDefault);  // row 24
  f.put(platform::CellIndex(22, 22), 'r', platform::kAttrDefault);  // row 23
  EXPECT_EQ(f.frame(), "\x1b[23;23Hr\x1b[24;18HF");
  f.video.cursor = {5, 23, 6, 7};
  EXPECT_EQ(f.frame(), "\x1b[24;6H\x1b[3 q\x1b[?25h");
  // Row 25 takes the line: all of it is written, and the cursor on row 24
  // has nowhere to be.
  f.put(platform::CellIndex(13, 24), 'U', platform::kAttrDefault);
  const std::string row25 = f.frame();
  EXPECT_EQ(row25.find('F'), std::string::npos);
  EXPECT_NE(row25.find("\x1b[24;1H"), std::string::npos);
  EXPECT_EQ(Count(row25, " ") + Count(row25, "U"), 80u);
  EXPECT_NE(row25.find("\x1b[?25l"), std::string::npos);
  f.video.cursor.row = 24;
  EXPECT_EQ(f.frame(), "\x1b[24;6H\x1b[?25h");
  // Row 25 blank again: row 24 comes back whole.
  f.put(platform::CellIndex(13, 24), ' ', platform::kAttrDefault);
  const std::string row24 = f.frame();
  EXPECT_NE(row24.find('F'), std::string::npos);
  EXPECT_EQ(Count(row24, " ") + Count(row24, "F"), 80u);
}

TEST(TerminalScreenWriter, TwentyFourLinesWiderThanThePageCentreItAcross) {
  Fixture f(100, 24);
  f.put(platform::CellIndex(0, 24), 'x', platform::kAttrDefault);
  EXPECT_EQ(f.frame().find("\x1b[24;11Hx"), 0u);
}

// A programmed palette: the 16 entries set first, cells named by their
// colour index; a register change sets its entry and, for a terminal that
// recolours what it shows as the VGA does, repaints nothing.
TEST(TerminalScreenWriter, AProgrammedPaletteIsSetOnceAndThenEntryByEntry) {
  Fixture f(80, 25, ColourDepth::Programmed16);
  f.writer.repaintForPalette = false;
  const std::string& first = f.writer.frame;
  EXPECT_EQ(Count(first, "\x1b]4;"), 16u);
  EXPECT_NE(first.find("\x1b]4;3;rgb:aa/55/00\x1b\\"), std::string::npos);  // brown, 14h
  EXPECT_LT(first.find("\x1b]4;"), first.find("\x1b[1;1H"));
  f.put(0, 'a', 0x3D);
  EXPECT_EQ(f.frame(), "\x1b[1;1H\x1b[95;46ma");  // index 13 on index 3
  f.video.palette[3] = 0x11;
  f.video.border = 0x11;
  const std::string change = f.frame();
  EXPECT_EQ(change, "\x1b]4;6;rgb:00/55/aa\x1b\\");
  EXPECT_EQ(f.frame(), "");
}

// xterm keeps showing cells in an entry's old colour until they are
// written again: those of the entry set, and the margin in it, are. F9
// sets register 3 and the border alike.
TEST(TerminalScreenWriter, AnEntrySetRepaintsItsCellsWhereTheTerminalDoesNot) {
  Fixture f(82, 25, ColourDepth::Programmed16);
  f.put(0, 'a', 0x3D);  // on background index 3
  f.put(1, 'b', 0x1F);  // white on blue
  f.put(2, 'c', 0x31);  // blue on index 3
  f.video.palette[3] = f.video.border = 0x11;
  f.frame();
  f.video.palette[3] = f.video.border = 0x31;
  const std::string change = f.frame();
  EXPECT_EQ(change.find("\x1b]4;6;rgb:55/55/aa\x1b\\"), 0u);
  // a and c, on index 3, and not b; the pen's background is the margin's.
  EXPECT_NE(change.find("\x1b[1;2H\x1b[95ma\x1b[1;4H\x1b[34mc"), std::string::npos);
  EXPECT_EQ(Count(change, " "), 2u * 25u);  // the margin's column either side
  EXPECT_EQ(f.frame(), "");
}

TEST(TerminalScreenWriter, TheLinuxConsolesPaletteHasItsOwnSequence) {
  platform::VideoState video;
  video.palette = platform::kDefaultPalette;
  ScreenWriter writer;
  SetColourDepth(writer, ColourDepth::Programmed16, PaletteForm::LinuxConsole);
  ComposeFrame(writer, video);
  EXPECT_EQ(Count(writer.frame, "\x1b]P"), 16u);
  EXPECT_NE(writer.frame.find("\x1b]P3aa5500"), std::string::npos);
  EXPECT_EQ(writer.frame.find("\x1b]4;"), std::string::npos);
}

// Without a palette to set, a foreground that would be the background's
// colour takes its next nearest: the banner on background colour 2.
TEST(TerminalScreenWriter, SixteenFixedColoursKeepTextApartFromItsBackground) {
  Fixture f(80, 25, ColourDepth::Basic16);
  f.put(0, 'L', 0x3D);
  f.video.palette[13] = 0x26;
  f.video.palette[3] = 0x14;
  EXPECT_EQ(f.frame(), "\x1b[1;1H\x1b[91;43mL");
}
}  // namespace
}  // namespace logarix::terminal
