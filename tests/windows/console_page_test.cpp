// The page as the Windows console's cells: where it lies in windows of
// each size, its characters and attributes, the colour table, and the
// cursor. Built for Linux and for Windows, where it runs under Wine.
#include <gtest/gtest.h>

#include <vector>

#include "frontends/windows/console_page.h"

namespace logarix::windows {
namespace {

platform::VideoState BlankPage() {
  platform::VideoState video;
  for (int i = 0; i < platform::kPageBytes; i += 2) {
    video.page[i] = ' ';
    video.page[i + 1] = 0x07;
  }
  video.palette = platform::kDefaultPalette;
  return video;
}

void Put(platform::VideoState& video, int column, int row, std::uint8_t code,
         std::uint8_t attribute) {
  video.page[platform::CellOffset(column, row)] = code;
  video.page[platform::CellOffset(column, row) + 1] = attribute;
}

std::vector<ConsoleCell> Cells(const ConsoleView& view, const platform::VideoState& video,
                               platform::StandInRule standIns = nullptr) {
  std::vector<ConsoleCell> cells(static_cast<std::size_t>(view.columns * view.rows));
  ComposeCells(view, video, standIns, cells);
  return cells;
}

const ConsoleCell& At(const std::vector<ConsoleCell>& cells, const ConsoleView& view, int x,
                      int line) {
  return cells[static_cast<std::size_t>(line * view.columns + x)];
}

TEST(ConsolePage, ThePageLiesAtTheTopLeftOrCentredInALargerWindow) {
  struct Case {
    int columns, rows, left, top;
  };
  const Case cases[] = {{80, 25, 0, 0}, {80, 24, 0, 0},    {100, 30, 10, 2},
                        {81, 26, 0, 0}, {120, 50, 20, 12}, {60, 20, 0, 0}};
  for (const Case& c : cases) {
    const ConsoleView view = PlacePage(c.columns, c.rows);
    EXPECT_EQ(view.columns, c.columns);
    EXPECT_EQ(view.rows, c.rows);
    EXPECT_EQ(view.left, c.left) << c.columns << " x " << c.rows;
    EXPECT_EQ(view.top, c.top) << c.columns << " x " << c.rows;
  }
}

TEST(ConsolePage, CellsHoldTheCodePagesCharactersAndTheAttributeAsItIs) {
  platform::VideoState video = BlankPage();
  Put(video, 0, 0, 0xC9, 0x1F);  // ╔
  Put(video, 1, 0, 'A', 0x2F);
  Put(video, 2, 0, 0xE6, 0x4E);    // µ
  Put(video, 3, 0, 0x00, 0x70);    // the code 0 is a blank
  Put(video, 79, 24, 0x10, 0x31);  // ►
  const ConsoleView view = PlacePage(80, 25);
  const std::vector<ConsoleCell> cells = Cells(view, video);
  EXPECT_EQ(At(cells, view, 0, 0), (ConsoleCell{u'╔', 0x1F}));
  EXPECT_EQ(At(cells, view, 1, 0), (ConsoleCell{u'A', 0x2F}));
  EXPECT_EQ(At(cells, view, 2, 0), (ConsoleCell{u'µ', 0x4E}));
  EXPECT_EQ(At(cells, view, 3, 0), (ConsoleCell{u' ', 0x70}));
  EXPECT_EQ(At(cells, view, 79, 24), (ConsoleCell{u'►', 0x31}));
}

char32_t ArrowForCode16(std::uint8_t code, const std::uint8_t*, int) {
  return code == 0x16 ? U'◀' : code == 0x17 ? U'🬔' : 0;
}

// A redefined glyph by the rule's stand-in; one beyond the single UTF-16
// unit a cell holds as a question mark.
TEST(ConsolePage, RedefinedGlyphsShowTheirStandIns) {
  platform::VideoState video = BlankPage();
  Put(video, 5, 3, 0x16, 0x07);
  Put(video, 6, 3, 0x17, 0x07);
  Put(video, 7, 3, 0x18, 0x07);
  video.userGlyphs.set(0x16);
  video.userGlyphs.set(0x17);
  video.userGlyphs.set(0x18);
  const ConsoleView view = PlacePage(80, 25);
  const std::vector<ConsoleCell> cells = Cells(view, video, ArrowForCode16);
  EXPECT_EQ(At(cells, view, 5, 3).character, u'◀');
  EXPECT_EQ(At(cells, view, 6, 3).character, u'?');
  EXPECT_EQ(At(cells, view, 7, 3).character, u'↑');  // no stand-in: the code page's own
}

// The console has no border: a larger window's margin is blank in the
// colour whose register shows the border's colour, or the nearest.
TEST(ConsolePage, TheMarginTakesTheBordersColour) {
  platform::VideoState video = BlankPage();
  Put(video, 0, 0, 'X', 0x1F);
  video.palette[3] = 0x11;
  video.border = 0x11;
  const ConsoleView view = PlacePage(100, 30);
  std::vector<ConsoleCell> cells = Cells(view, video);
  EXPECT_EQ(At(cells, view, 10, 2), (ConsoleCell{u'X', 0x1F}));
  EXPECT_EQ(At(cells, view, 9, 2), (ConsoleCell{u' ', 0x33}));
  EXPECT_EQ(At(cells, view, 0, 0), (ConsoleCell{u' ', 0x33}));
  EXPECT_EQ(At(cells, view, 99, 29), (ConsoleCell{u' ', 0x33}));
  EXPECT_EQ(At(cells, view, 90, 2).attribute, 0x33);
  video.border = 0x3E;  // light yellow: register 14's in the default palette
  cells = Cells(view, video);
  EXPECT_EQ(At(cells, view, 0, 0).attribute, 0xEE);
}

// On 24 rows the last shows row 25 where it holds text, else row 24.
TEST(ConsolePage, On24RowsTheLastShowsRow25OrRow24) {
  platform::VideoState video = BlankPage();
  Put(video, 0, 22, '3', 0x07);
  Put(video, 0, 23, '4', 0x07);
  const ConsoleView view = PlacePage(80, 24);
  std::vector<ConsoleCell> cells = Cells(view, video);
  EXPECT_EQ(At(cells, view, 0, 22).character, u'3');
  EXPECT_EQ(At(cells, view, 0, 23).character, u'4');
  Put(video, 40, 24, '5', 0x1E);
  cells = Cells(view, video);
  EXPECT_EQ(At(cells, view, 0, 23).character, u' ');
  EXPECT_EQ(At(cells, view, 40, 23), (ConsoleCell{u'5', 0x1E}));
}

TEST(ConsolePage, TheColourTableIsThePalettesRegistersInCOLORREFs) {
  const std::array<std::uint32_t, 16> table = ColourTable(platform::kDefaultPalette);
  // 0x00BBGGRR: black, blue, green, cyan, red, magenta, brown, light grey;
  // then the bright ones.
  const std::array<std::uint32_t, 16> expected = {
      0x000000, 0xAA0000, 0x00AA00, 0xAAAA00, 0x0000AA, 0xAA00AA, 0x0055AA, 0xAAAAAA,
      0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};
  EXPECT_EQ(table, expected);
  std::array<std::uint8_t, 16> programmed = platform::kDefaultPalette;
  programmed[13] = 0x3C;  // light red
  programmed[2] = 0x2A;   // green at two thirds, red and blue at one third
  const std::array<std::uint32_t, 16> changed = ColourTable(programmed);
  EXPECT_EQ(changed[13], 0x5555FFu);
  EXPECT_EQ(changed[2], 0x55AA55u);
}

TEST(ConsolePage, TheCursorsSizeAndVisibilityComeFromItsScanLines) {
  struct Case {
    std::uint8_t start, end;
    int columns, rows, column, row;
    ConsoleCursor cursor;
  };
  const Case cases[] = {
      {6, 7, 80, 25, 10, 5, {10, 5, 13, true}},      // the underline
      {2, 15, 80, 25, 10, 5, {10, 5, 88, true}},     // the block
      {0x20, 0, 80, 25, 10, 5, {10, 5, 25, false}},  // hidden
      {6, 7, 100, 30, 10, 5, {20, 7, 13, true}},     // in the centred page
      {6, 7, 80, 24, 10, 23, {10, 23, 13, true}},    // row 24 on the last line
      {6, 7, 80, 24, 10, 24, {10, 0, 13, false}},    // row 25 is not shown: row 24 is
  };
  for (const Case& c : cases) {
    platform::VideoState video = BlankPage();
    video.cursor = {static_cast<std::uint8_t>(c.column), static_cast<std::uint8_t>(c.row), c.start,
                    c.end};
    EXPECT_EQ(CursorOf(PlacePage(c.columns, c.rows), video), c.cursor)
        << int{c.start} << "," << int{c.end} << " at " << c.column << "," << c.row << " in "
        << c.columns << " x " << c.rows;
  }
}

}  // namespace
}  // namespace logarix::windows
