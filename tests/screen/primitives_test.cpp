#include <gtest/gtest.h>

#include "platform/headless.h"
#include "platform/keys.h"
#include "screen/screen.h"

namespace logarix::screen {
namespace {

class Primitives : public ::testing::Test {
 protected:
  void SetUp() override {
    machine.enterTextMode();
    Screen.machine = &machine;
    SetWindow(Screen, 1, 1, 80, 25);
  }
  std::uint8_t ch(int offset) const { return machine.video.page[offset]; }
  platform::HeadlessMachine machine{{}, {}};
  ScreenState Screen;
};

TEST_F(Primitives, PutTextIsWindowRelativeAndLeavesTheCursorAfterTheText) {
  SetWindow(Screen, 5, 5, 76, 13);
  Screen.TextAttr = 0x2F;
  PutText(Screen, 4, 2, "AB");
  EXPECT_EQ(ch(814), 'A');
  EXPECT_EQ(ch(815), 0x2F);
  EXPECT_EQ(ch(816), 'B');
  EXPECT_EQ(Screen.TextEndColumn, 6);
  EXPECT_EQ(machine.video.cursor.column, 9);  // window column 6 = screen column 10, 0-based 9
  EXPECT_EQ(machine.video.cursor.row, 5);
  EXPECT_EQ(Screen.TextAttr, 0x2F);
  EXPECT_EQ(Screen.TextWindow.Left, 4);
  EXPECT_EQ(Screen.TextWindow.Bottom, 12);
}

TEST_F(Primitives, EmptyTextWritesNothingAndMovesTheCursorToItsStart) {
  Screen.TextAttr = 0x1F;
  PutText(Screen, 10, 3, "");
  EXPECT_EQ(Screen.TextEndColumn, 10);
  EXPECT_EQ(machine.video.cursor.column, 9);
  EXPECT_EQ(machine.video.cursor.row, 2);
  EXPECT_EQ(ch(platform::CellOffset(9, 2) + 1), platform::kAttrDefault);
}

TEST_F(Primitives, PutTextDoesNotClipAtTheWindowOrTheRow) {
  SetWindow(Screen, 10, 17, 70, 22);
  Screen.TextAttr = 0x2F;
  PutText(Screen, 60, 1, "XYZ");  // screen columns 69..71, past the window's right edge
  EXPECT_EQ(ch(platform::CellOffset(70, 16)), 'Z');
  SetWindow(Screen, 1, 1, 80, 25);
  PutText(Screen, 79, 1, "abc");  // runs on into the next row
  EXPECT_EQ(ch(platform::CellOffset(0, 1)), 'c');
  PutText(Screen, 80, 25, "pq");  // the page's end stops it
  EXPECT_EQ(ch(3998), 'p');
}

TEST_F(Primitives, PutCharWritesOneCellAsPutTextWould) {
  SetWindow(Screen, 5, 5, 76, 13);
  Screen.TextAttr = 0x2F;
  PutChar(Screen, 4, 2, 'Q');
  EXPECT_EQ(ch(814), 'Q');
  EXPECT_EQ(ch(815), 0x2F);
  EXPECT_EQ(ch(816), ' ');
  EXPECT_EQ(Screen.TextEndColumn, 5);
  EXPECT_EQ(machine.video.cursor.column, 8);
  EXPECT_EQ(machine.video.cursor.row, 5);
  SetWindow(Screen, 1, 1, 80, 25);
  PutChar(Screen, 81, 1, 'r');  // runs on into the next row
  EXPECT_EQ(ch(160), 'r');
  const auto page = machine.video.page;
  PutChar(Screen, 81, 25, 's');  // past the page's end: nothing written
  EXPECT_EQ(machine.video.page, page);
  EXPECT_EQ(Screen.TextEndColumn, 82);
  PutChar(Screen, 255, 1, 't');  // the end column wraps in eight bits
  EXPECT_EQ(Screen.TextEndColumn, 0);
}

TEST_F(Primitives, TextEndColumnUsesEightBitArithmetic) {
  std::string longText(250, 'x');
  PutText(Screen, 10, 1, longText);
  EXPECT_EQ(Screen.TextEndColumn, static_cast<std::uint8_t>(260));
}

TEST_F(Primitives, PutTextGivesEveryCellTextAttr) {
  Screen.TextAttr = 0x4E;
  PutText(Screen, 1, 1, "abc");
  Screen.TextAttr = 0x1F;
  PutText(Screen, 2, 1, "Q");
  EXPECT_EQ(ch(1), 0x4E);
  EXPECT_EQ(ch(3), 0x1F);
  EXPECT_EQ(ch(5), 0x4E);
}

TEST_F(Primitives, ClearWindowBlanksOnlyTheWindowAndLeavesTheCursor) {
  Screen.TextAttr = 0x2F;
  PutText(Screen, 1, 1, std::string(80, '#'));
  MoveCursor(Screen, 3, 3);
  SetWindow(Screen, 10, 1, 20, 1);
  Screen.TextAttr = 0x3F;
  ClearWindow(Screen);
  EXPECT_EQ(ch(2 * 8), '#');
  EXPECT_EQ(ch(2 * 9), ' ');
  EXPECT_EQ(ch(2 * 9 + 1), 0x3F);
  EXPECT_EQ(ch(2 * 19), ' ');
  EXPECT_EQ(ch(2 * 20), '#');
  EXPECT_EQ(machine.video.cursor.column, 2);
  EXPECT_EQ(machine.video.cursor.row, 2);
}

TEST_F(Primitives, ReadFieldTextReadsCharactersOfTheGivenRowOnly) {
  SetWindow(Screen, 10, 17, 70, 22);
  Screen.TextAttr = 0x2F;
  PutText(Screen, 35, 3, "1.5");
  Screen.TextAttr = 0x1F;
  PutText(Screen, 38, 3, " mW");
  ReadFieldText(Screen, 34, 6, 3);
  EXPECT_EQ(Screen.FieldText.view(), "1.5 mW");
  EXPECT_EQ(machine.video.cursor.column, 9 + 40 - 1);
  ReadFieldText(Screen, 34, 0, 3);
  EXPECT_EQ(Screen.FieldText.view(), "");
}

TEST_F(Primitives, CursorShapesAndPalette) {
  SetCursorShape(Screen, kCursorBlockStart, kCursorBlockEnd);
  EXPECT_EQ(machine.video.cursor.startLine, 2);
  EXPECT_EQ(machine.video.cursor.endLine, 15);
  SetPaletteColour(Screen, 13, 0x26, 0x11);
  EXPECT_EQ(machine.video.palette[13], 0x26);
  EXPECT_EQ(machine.video.border, 0x11);
}

TEST_F(Primitives, ReadKeyRecordsTheScanCode) {
  machine.resetScript(platform::ParseKeyScript("<F1><Up><KpUp>").events);
  EXPECT_EQ(ReadKey(Screen), 0x00);
  EXPECT_EQ(Screen.LastScanCode, 0x3B);
  EXPECT_EQ(ReadKey(Screen), 0xE0);
  EXPECT_EQ(Screen.LastScanCode, 0x48);
  EXPECT_EQ(ReadKey(Screen), 0x00);
  EXPECT_EQ(Screen.LastScanCode, 0x48);
  EXPECT_THROW(ReadKey(Screen), platform::InputEnded);
}

}  // namespace
}  // namespace logarix::screen
