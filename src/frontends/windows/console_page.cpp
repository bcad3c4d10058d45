#include "frontends/windows/console_page.h"

#include "platform/dump.h"
#include "platform/vga_colour.h"

namespace logarix::windows {
namespace {

constexpr int kRow25 = platform::kScreenRows - 1;
constexpr int kScanLines = 16;
constexpr unsigned kSmallestCursor = 1, kLargestCursor = 100;
constexpr int kBackgroundShift = 4;
// What a cell shows for a character beyond the one UTF-16 unit it holds.
constexpr char16_t kNoSuchCharacter = u'?';

// The page row on a window line, or -1 for none. A window shorter than the
// page shows its rows from the top, and on its last line row 25 when that
// holds text.
int PageRowAt(const ConsoleView& view, const platform::VideoState& video, int line) {
  const int row = line - view.top;
  if (row < 0 || row >= platform::kScreenRows) return -1;
  if (view.rows >= platform::kScreenRows || row < view.rows - 1) return row;
  return platform::RowHoldsText(video, kRow25) ? kRow25 : row;
}

// The colour index whose register shows the border's colour, or the
// nearest: the console has no border of its own.
std::uint16_t MarginAttribute(const platform::VideoState& video) {
  const int best = platform::NearestColourIndex(video.palette, video.border);
  return static_cast<std::uint16_t>(best << kBackgroundShift | best);
}

}  // namespace

ConsoleView PlacePage(int columns, int rows) {
  ConsoleView view;
  view.columns = columns > 0 ? columns : 1;
  view.rows = rows > 0 ? rows : 1;
  view.left = columns > platform::kScreenColumns ? (columns - platform::kScreenColumns) / 2 : 0;
  view.top = rows > platform::kScreenRows ? (rows - platform::kScreenRows) / 2 : 0;
  return view;
}

void ComposeCells(const ConsoleView& view, const platform::VideoState& video,
                  platform::StandInRule standIns, std::span<ConsoleCell> cells) {
  const ConsoleCell margin{u' ', MarginAttribute(video)};
  for (int line = 0; line < view.rows; ++line) {
    const int row = PageRowAt(view, video, line);
    for (int x = 0; x < view.columns; ++x) {
      ConsoleCell& cell = cells[static_cast<std::size_t>(line * view.columns + x)];
      const int column = x - view.left;
      if (row < 0 || column < 0 || column >= platform::kScreenColumns) {
        cell = margin;
        continue;
      }
      const int offset = platform::CellOffset(column, row);
      const char32_t shown = platform::ShownCharacter(video, video.page[offset],
                                                      platform::CellIndex(column, row), standIns);
      cell.character = shown <= 0xFFFF ? static_cast<char16_t>(shown) : kNoSuchCharacter;
      cell.attribute = video.page[offset + 1];
    }
  }
}

std::array<std::uint32_t, 16> ColourTable(const std::array<std::uint8_t, 16>& palette) {
  std::array<std::uint32_t, 16> table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    const platform::Rgb rgb = platform::RegisterRgb(palette[i]);
    table[i] =
        std::uint32_t{rgb.red} | std::uint32_t{rgb.green} << 8 | std::uint32_t{rgb.blue} << 16;
  }
  return table;
}

ConsoleCursor CursorOf(const ConsoleView& view, const platform::VideoState& video) {
  const platform::Cursor& c = video.cursor;
  ConsoleCursor cursor;
  cursor.column = view.left + c.column;
  cursor.row = view.top + c.row;
  if (view.rows < platform::kScreenRows && c.row >= view.rows - 1)
    cursor.row = PageRowAt(view, video, view.rows - 1) == c.row ? view.rows - 1 : -1;
  const bool shape = (c.startLine & platform::kCursorHiddenBit) == 0 && c.startLine <= c.endLine;
  cursor.visible = shape && cursor.row >= 0 && cursor.row < view.rows &&
                   cursor.column < view.columns && c.column < platform::kScreenColumns;
  if (shape) {
    const int lines = (c.endLine < kScanLines ? c.endLine : kScanLines - 1) - c.startLine + 1;
    const unsigned percent = static_cast<unsigned>((lines * 100 + kScanLines / 2) / kScanLines);
    cursor.size = percent < kSmallestCursor  ? kSmallestCursor
                  : percent > kLargestCursor ? kLargestCursor
                                             : percent;
  }
  // A hidden cursor still needs a place in the window.
  if (!cursor.visible) {
    cursor.column = cursor.column < view.columns ? cursor.column : view.columns - 1;
    cursor.row = cursor.row >= 0 && cursor.row < view.rows ? cursor.row : 0;
  }
  return cursor;
}

}  // namespace logarix::windows
