#pragma once
// Where the page goes in the window: whole multiples of the VGA's 720 x 400
// dots, or stretched to a monitor's 4:3 shape, centred in the border colour;
// and which of its cells a click lands on.

#include <optional>

namespace logarix::window {

struct Size {
  int width = 0;
  int height = 0;
};

struct Placement {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The window at scale (1 or more): the page with the border around it.
Size WindowSize(int scale, bool crt);

// The largest scale whose window fits in the area, at least 1.
int FittingScale(Size area, bool crt);

// The page's place in a drawable of that size: the largest whole scale that
// leaves room for the border, or with crt the largest 4:3 picture.
Placement PlacePage(Size drawable, bool crt);

// The page's cell (0-based column and row) at a point of the drawable,
// none on the border around the page.
struct Cell {
  int column = 0;
  int row = 0;
  friend bool operator==(Cell, Cell) = default;
};
std::optional<Cell> CellAt(const Placement& page, int x, int y);

}  // namespace logarix::window
