#pragma once
// The text screen and keyboard primitives: window-relative output straight
// into the page, the cursor, reading cells back, palette registers and keys.

#include <cstdint>
#include <string_view>

#include "platform/machine.h"
#include "screen/short_text.h"

namespace logarix::screen {

// 0-based screen cells of the window's corners, inclusive.
struct WindowRect {
  std::uint8_t Left = 0;
  std::uint8_t Top = 0;
  std::uint8_t Right = 0;
  std::uint8_t Bottom = 0;
};

struct ScreenState {
  platform::Machine* machine = nullptr;  // whose page and keyboard these are, bound for a run
  WindowRect TextWindow;
  std::uint8_t TextAttr = 0;            // attribute for PutText and ClearWindow
  std::uint8_t CursorScreenColumn = 0;  // 0-based, last given to the hardware cursor
  std::uint8_t CursorScreenRow = 0;
  std::uint8_t TextEndColumn = 0;  // window column just after the last PutText
  std::uint8_t LastScanCode = 0;   // of the last key ReadKey returned
  // Where the last tap or click that ReadKey returned (scan code
  // kScanPointer) hit: 1-based screen column and row.
  std::uint8_t PointerColumn = 0;
  std::uint8_t PointerRow = 0;
  ShortText<25> FieldText;  // cells read back by ReadFieldText
  bool CheckBreak = true;   // Ctrl-C ends the program with a user break
};

// Cursor shapes in use.
inline constexpr std::uint8_t kCursorHiddenStart = 0x20, kCursorHiddenEnd = 0;
inline constexpr std::uint8_t kCursorUnderlineStart = 6, kCursorUnderlineEnd = 7;
inline constexpr std::uint8_t kCursorBlockStart = 2, kCursorBlockEnd = 15;

// Each works on the screen state given and the machine it is bound to.
void SetWindow(ScreenState& Screen, std::uint8_t left, std::uint8_t top, std::uint8_t right,
               std::uint8_t bottom);
void ClearWindow(const ScreenState& Screen);
void MoveCursor(ScreenState& Screen, std::uint8_t column, std::uint8_t row);
void PutText(ScreenState& Screen, std::uint8_t column, std::uint8_t row, std::string_view text);
// PutText of a one-character text, for the key just typed.
void PutChar(ScreenState& Screen, std::uint8_t column, std::uint8_t row, char ch);
void SetCursorShape(const ScreenState& Screen, std::uint8_t startLine, std::uint8_t endLine);
std::uint8_t ReadKey(ScreenState& Screen);
// Reads count cells of window row `row` (the form's current field) from
// window column start + 1 on into FieldText.
void ReadFieldText(ScreenState& Screen, std::uint8_t start, std::uint8_t count, std::uint8_t row);
void SetPaletteColour(const ScreenState& Screen, std::uint8_t paletteRegister, std::uint8_t value,
                      std::uint8_t border);

// The attribute bytes of a run of 0-based screen cells, for the highlights
// that write attributes straight into the page and leave the characters.
void SetAttributes(const ScreenState& Screen, int firstCell, int count, std::uint8_t attribute);

// The page cell of a window-relative column and row in a window whose
// top-left cell is at screen column left and row top, all 1-based as
// SetWindow and PutText take them.
constexpr int WindowCellIndex(int left, int top, int column, int row) {
  return platform::CellIndex(left - 1 + column - 1, top - 1 + row - 1);
}

}  // namespace logarix::screen
