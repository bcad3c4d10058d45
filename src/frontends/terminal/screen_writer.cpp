#include "frontends/terminal/screen_writer.h"

#include "platform/dump.h"

namespace logarix::terminal {
namespace {

constexpr char kCsi[] = "\x1b[";
constexpr char kResetAttributes[] = "\x1b[0m";
constexpr char kShowCursor[] = "\x1b[?25h";
constexpr char kHideCursor[] = "\x1b[?25l";
// A synchronised update begins and ends in the write of its frame: never
// an end more (kitty logs a warning for each).
constexpr char kBeginSynchronised[] = "\x1b[?2026h";
constexpr char kEndSynchronised[] = "\x1b[?2026l";
constexpr char kClearScreen[] = "\x1b[2J\x1b[H";
// A cell whose content on the terminal is not known: it never matches.
constexpr char32_t kUnknownCharacter = 0xFFFFFFFF;

// The terminal line of a page row: on 24 lines, rows 24 and 25 share the last.
int TerminalRow(const ScreenWriter& w, int pageRow) {
  return w.top + (pageRow < w.pageRows ? pageRow : w.pageRows - 1);
}

// The page row that is not shown: on 24 lines, row 24 or 25, whichever the
// last line does not show; -1 when every row is. A row newly shown on the
// last line is painted whole.
int HiddenRow(ScreenWriter& w, const platform::VideoState& video) {
  if (w.pageRows == platform::kScreenRows) return -1;
  constexpr int kRow24 = platform::kScreenRows - 2, kRow25 = platform::kScreenRows - 1;
  const int last = platform::RowHoldsText(video, kRow25) ? kRow25 : kRow24;
  if (last != w.lastRowShown) {
    for (int column = 0; column < platform::kScreenColumns; ++column)
      w.shown[platform::CellIndex(column, last)].character = kUnknownCharacter;
    w.lastRowShown = last;
  }
  return last == kRow25 ? kRow24 : kRow25;
}

void MoveTo(ScreenWriter& w, int row, int column) {
  if (w.atRow == row && w.atColumn == column) return;
  w.frame += kCsi;
  AppendDecimal(w.frame, static_cast<unsigned>(row + 1));
  w.frame += ';';
  AppendDecimal(w.frame, static_cast<unsigned>(column + 1));
  w.frame += 'H';
  w.atRow = row;
  w.atColumn = column;
}

// After a character the terminal's cursor moves on, unless it was written
// in the last column, where the position is then left unknown.
void Advance(ScreenWriter& w) {
  if (++w.atColumn >= w.columns) w.atRow = -1;
}

void SetPen(ScreenWriter& w, TerminalColour foreground, TerminalColour background) {
  const bool newForeground = !w.penKnown || foreground != w.penForeground;
  const bool newBackground = !w.penKnown || background != w.penBackground;
  if (!newForeground && !newBackground) return;
  w.frame += kCsi;
  if (newForeground) AppendSgrColour(w.frame, w.depth, false, foreground);
  if (newForeground && newBackground) w.frame += ';';
  if (newBackground) AppendSgrColour(w.frame, w.depth, true, background);
  w.frame += 'm';
  w.penKnown = true;
  w.penForeground = foreground;
  w.penBackground = background;
}

void Blanks(ScreenWriter& w, int row, int column, int count) {
  if (count <= 0) return;
  MoveTo(w, row, column);
  w.frame.append(static_cast<std::size_t>(count), ' ');
  w.atColumn += count;
  if (w.atColumn >= w.columns) w.atRow = -1;
}

void PaintMargin(ScreenWriter& w, TerminalColour border) {
  SetPen(w, w.penKnown ? w.penForeground : border, border);
  for (int row = 0; row < w.rows; ++row) {
    if (row < w.top || row >= w.top + w.pageRows) {
      Blanks(w, row, 0, w.columns);
    } else {
      Blanks(w, row, 0, w.left);
      Blanks(w, row, w.left + platform::kScreenColumns,
             w.columns - w.left - platform::kScreenColumns);
    }
  }
  w.shownBorder = border;
}

// A short run of unchanged cells between changes on one row costs less
// written again in the pen's colours than a cursor move around it.
constexpr int kLongestBridge = 4;

void Bridge(ScreenWriter& w, const platform::VideoState& video, int cell) {
  const int gap = w.left + cell % platform::kScreenColumns - w.atColumn;
  if (w.atRow != TerminalRow(w, cell / platform::kScreenColumns) || gap < 1 ||
      gap > kLongestBridge || cell % platform::kScreenColumns < gap)
    return;
  for (int k = cell - gap; k < cell; ++k) {
    const ShownCell& c = w.shown[k];
    if (c.foreground != w.penForeground || c.background != w.penBackground ||
        video.userGlyphs[video.page[2 * k]])
      return;
  }
  for (int k = cell - gap; k < cell; ++k) platform::AppendUtf8(w.frame, w.shown[k].character);
  w.atColumn += gap;
}

// A programmed palette shows the registers themselves, so a cell names its
// colour index; otherwise it names the colour of the register's value.
ShownCell CellAsShown(const ScreenWriter& w, const platform::VideoState& video, int cell) {
  const std::uint8_t code = video.page[2 * cell];
  const std::uint8_t attribute = video.page[2 * cell + 1];
  const char32_t character = platform::ShownCharacter(video, code, cell, w.standIns);
  const int foreground = attribute & 0x0F, background = (attribute >> 4) & 0x07;
  if (w.depth == ColourDepth::Programmed16)
    return {character, PaletteEntry(foreground), PaletteEntry(background)};
  const ColourPair pair =
      PairColours(w.colours, w.nextNearest, video.palette[foreground], video.palette[background]);
  return {character, pair.foreground, pair.background};
}

TerminalColour BorderColour(const ScreenWriter& w, const platform::VideoState& video) {
  if (w.depth == ColourDepth::Programmed16) return NearestPaletteEntry(video.palette, video.border);
  return w.colours[video.border & 0x3F];
}

// The entries whose register changed, set anew: the VGA recolours what it
// shows in them, and so do most terminals; for the others the cells and
// margin in such an entry are painted again. True when the margin is.
bool ProgramPalette(ScreenWriter& w, const platform::VideoState& video) {
  if (w.depth != ColourDepth::Programmed16) return false;
  bool marginStale = false;
  for (int i = 0; i < 16; ++i) {
    const std::uint8_t value = video.palette[i] & 0x3F;
    if (w.paletteKnown && w.shownPalette[i] == value) continue;
    const TerminalColour entry = PaletteEntry(i);
    AppendPaletteSetting(w.frame, w.paletteForm, entry, platform::RegisterRgb(value));
    w.shownPalette[i] = value;
    if (!w.paletteKnown || !w.repaintForPalette) continue;
    for (ShownCell& cell : w.shown)
      if (cell.foreground == entry || cell.background == entry) cell.character = kUnknownCharacter;
    marginStale = marginStale || w.shownBorder == entry;
  }
  w.paletteKnown = true;
  return marginStale;
}

void PaintCells(ScreenWriter& w, const platform::VideoState& video, int hiddenRow) {
  for (int cell = 0; cell < platform::kScreenCells; ++cell) {
    if (cell / platform::kScreenColumns == hiddenRow) continue;
    const std::uint8_t code = video.page[2 * cell];
    const ShownCell want = CellAsShown(w, video, cell);
    if (!w.fresh && want == w.shown[cell]) continue;
    if (w.penKnown) Bridge(w, video, cell);
    MoveTo(w, TerminalRow(w, cell / platform::kScreenColumns),
           w.left + cell % platform::kScreenColumns);
    SetPen(w, want.foreground, want.background);
    platform::AppendUtf8(w.frame, want.character);
    Advance(w);
    // A stand-in may take another width than one cell on some terminals.
    if (video.userGlyphs[code]) w.atRow = -1;
    w.shown[cell] = want;
  }
}

void ColourCursor(ScreenWriter& w, const platform::VideoState& video, int cell) {
  if (!w.cursorColour) return;
  const std::uint8_t foreground = video.page[2 * cell + 1] & 0x0F;
  const platform::Rgb rgb = platform::RegisterRgb(video.palette[foreground] & 0x3F);
  const std::int32_t colour = rgb.red << 16 | rgb.green << 8 | rgb.blue;
  if (colour == w.shownCursorColour) return;
  AppendCursorColour(w.frame, rgb);
  w.shownCursorColour = colour;
  w.cursorColourSent = true;
}

void PlaceCursor(ScreenWriter& w, const platform::VideoState& video, int hiddenRow) {
  const platform::Cursor& cursor = video.cursor;
  const int cell = platform::CellIndex(cursor.column, cursor.row);
  const bool visible = (cursor.startLine & platform::kCursorHiddenBit) == 0 &&
                       cell < platform::kScreenCells &&
                       cell / platform::kScreenColumns != hiddenRow;
  const bool known = w.cursorStyle >= 0;
  if (!visible) {
    if (!known || w.cursorVisible) w.frame += kHideCursor;
    w.cursorVisible = false;
    if (!known) w.cursorStyle = 0;  // visibility known now, the shape not yet
    return;
  }
  ColourCursor(w, video, cell);
  MoveTo(w, TerminalRow(w, cell / platform::kScreenColumns),
         w.left + cell % platform::kScreenColumns);
  const int style =
      cursor.endLine - cursor.startLine >= 4 ? kCursorStyleBlock : kCursorStyleUnderline;
  if (style != w.cursorStyle) {
    w.frame += kCsi;
    AppendDecimal(w.frame, static_cast<unsigned>(style));
    w.frame += " q";
    w.cursorStyle = style;
  }
  if (!known || !w.cursorVisible) w.frame += kShowCursor;
  w.cursorVisible = true;
}

void ComposeNotice(ScreenWriter& w) {
  w.frame += kResetAttributes;
  w.frame += kHideCursor;
  w.frame += kClearScreen;
  w.frame += "LOGARIX needs a terminal of at least 80 x 24; this one is ";
  AppendDecimal(w.frame, static_cast<unsigned>(w.columns));
  w.frame += " x ";
  AppendDecimal(w.frame, static_cast<unsigned>(w.rows));
  w.frame += ".\r\nEnlarge it to carry on, or press Alt X or Ctrl-C to quit.";
  w.penKnown = false;
  w.atRow = -1;
  w.cursorStyle = -1;
}

}  // namespace

void SetColourDepth(ScreenWriter& w, ColourDepth depth, PaletteForm paletteForm) {
  w.depth = depth;
  w.colours = MakeColourTable(depth);
  w.nextNearest = MakeNextNearestTable(depth);
  w.paletteForm = paletteForm;
  w.fresh = true;
}

void SetTerminalSize(ScreenWriter& w, int columns, int rows) {
  w.columns = columns;
  w.rows = rows;
  w.left = columns > platform::kScreenColumns ? (columns - platform::kScreenColumns) / 2 : 0;
  w.top = rows > platform::kScreenRows ? (rows - platform::kScreenRows) / 2 : 0;
  w.pageRows = rows >= platform::kScreenRows ? platform::kScreenRows : kLeastRows;
  w.lastRowShown = -1;
  w.fresh = true;
}

bool PageFits(const ScreenWriter& w) {
  return w.columns >= kLeastColumns && w.rows >= kLeastRows;
}

void ComposeFrame(ScreenWriter& w, const platform::VideoState& video) {
  w.frame.clear();
  if (!PageFits(w)) {
    if (w.fresh) ComposeNotice(w);
    w.fresh = false;
    return;
  }
  if (w.fresh) {
    w.frame += kResetAttributes;
    w.penKnown = false;
    w.atRow = -1;
    w.cursorStyle = -1;
    w.paletteKnown = false;
    w.shownCursorColour = -1;
  }
  const bool marginStale = ProgramPalette(w, video);
  const TerminalColour border = BorderColour(w, video);
  if (w.fresh || marginStale || border != w.shownBorder) PaintMargin(w, border);
  const int hiddenRow = HiddenRow(w, video);
  PaintCells(w, video, hiddenRow);
  PlaceCursor(w, video, hiddenRow);
  w.fresh = false;
  if (w.frame.empty() || !w.synchronised) return;
  w.frame.insert(0, kBeginSynchronised);
  w.frame += kEndSynchronised;
}

}  // namespace logarix::terminal
