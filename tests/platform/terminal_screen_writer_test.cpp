#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/terminal/screen_writer.h"

namespace logarix::platform::terminal {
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
  VideoState video;
  ScreenWriter writer;

  explicit Fixture(int columns = 80, int rows = 25, ColourDepth depth = ColourDepth::Direct) {
    for (int i = 0; i < kPageBytes; i += 2) {
      video.page[i] = ' ';
      video.page[i + 1] = kAttrDefault;
    }
    video.palette = kDefaultPalette;
    video.cursor.startLine = kCursorHiddenBit;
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
  f.put(CellIndex(10, 2), 'x', kAttrDefault);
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
  f.put(0, 'x', kAttrDefault);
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
  f.put(0, '\xCD', kAttrDefault);
  f.put(1, '\x82', kAttrDefault);
  f.video.userGlyphs[0x82] = true;
  f.video.font[0x82 * kGlyphBytes + 9] = 0x46;
  EXPECT_EQ(f.frame(), "\x1b[1;1H\u2550\u23E8");
  f.video.font[0x82 * kGlyphBytes + 9] = 0;
  EXPECT_EQ(f.frame(), "\x1b[1;2H\u00E9");
}

TEST(TerminalScreenWriter, SynchronisedTerminalsGetEachFrameAsOneUpdate) {
  Fixture f;
  f.writer.synchronised = true;
  f.put(0, 'x', kAttrDefault);
  EXPECT_EQ(f.frame(), "\x1b[?2026h\x1b[1;1Hx\x1b[?2026l");
  EXPECT_EQ(f.frame(), "");
}

TEST(TerminalScreenWriter, ATooSmallTerminalGetsANoticeOnceAndThePageWhenLargeEnough) {
  Fixture f(70, 20);
  EXPECT_NE(f.writer.frame.find("at least 80 x 25; this one is 70 x 20"), std::string::npos);
  f.put(0, 'x', kAttrDefault);
  EXPECT_EQ(f.frame(), "");
  SetTerminalSize(f.writer, 80, 25);
  const std::string page = f.frame();
  EXPECT_EQ(Count(page, " ") + Count(page, "x"), 2000u);
}

}  // namespace
}  // namespace logarix::platform::terminal
