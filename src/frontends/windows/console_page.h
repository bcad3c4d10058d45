#pragma once
// The page as the Windows console shows it: cells of a UTF-16 character and
// the attribute byte, whose bits are the VGA's; the console's 16 colours
// as the palette registers; the cursor's place, size and visibility. Where
// the console's window is larger than the page, the page is centred in a
// margin of the border's colour; where it has 24 rows, rows 24 and 25 share
// the last (every screen of the program leaves one of them empty). Nothing
// here calls the console, so that it is tested on every system.

#include <array>
#include <cstdint>
#include <span>

#include "platform/cp437.h"
#include "platform/machine.h"

namespace logarix::windows {

struct ConsoleCell {
  char16_t character = u' ';
  std::uint16_t attribute = platform::kAttrDefault;
  friend bool operator==(const ConsoleCell&, const ConsoleCell&) = default;
};

// Where the page lies in the console's window.
struct ConsoleView {
  int columns = platform::kScreenColumns;  // the window's size
  int rows = platform::kScreenRows;
  int left = 0;  // the window cell of the page's top left, 0-based
  int top = 0;
};

ConsoleView PlacePage(int windowColumns, int windowRows);

// The window's cells, row by row: the page where it lies, the margin blank
// in the colour nearest the border's. cells holds columns x rows.
void ComposeCells(const ConsoleView& view, const platform::VideoState& video,
                  platform::StandInRule standIns, std::span<ConsoleCell> cells);

// The console's colour table (COLORREF: red in the low byte) as the 16
// palette registers give the colours.
std::array<std::uint32_t, 16> ColourTable(const std::array<std::uint8_t, 16>& palette);

// The cursor as the console takes it: a window cell, and a size in
// percent of the cell's height.
struct ConsoleCursor {
  int column = 0;
  int row = 0;
  unsigned size = 25;
  bool visible = false;
  friend bool operator==(const ConsoleCursor&, const ConsoleCursor&) = default;
};
ConsoleCursor CursorOf(const ConsoleView& view, const platform::VideoState& video);

}  // namespace logarix::windows
