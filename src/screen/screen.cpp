#include "screen/screen.h"

#include "conversions/form_state.h"
#include "platform/keys.h"
#include "platform/machine.h"
#include "platform/program_end.h"

namespace logarix::screen {
namespace {

platform::VideoState& Video() { return platform::ActiveMachine->video; }

}  // namespace

void SetWindow(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom) {
  Screen.TextWindow = {static_cast<std::uint8_t>(left - 1), static_cast<std::uint8_t>(top - 1),
                       static_cast<std::uint8_t>(right - 1), static_cast<std::uint8_t>(bottom - 1)};
}

void ClearWindow() {
  // Like the BIOS scroll, the window is held to the screen.
  const WindowRect& w = Screen.TextWindow;
  const int right = w.Right < platform::kScreenColumns ? w.Right : platform::kScreenColumns - 1;
  const int bottom = w.Bottom < platform::kScreenRows ? w.Bottom : platform::kScreenRows - 1;
  auto& page = Video().page;
  for (int row = w.Top; row <= bottom; ++row) {
    for (int column = w.Left; column <= right; ++column) {
      const int cell = row * platform::kScreenColumns + column;
      page[2 * cell] = ' ';
      page[2 * cell + 1] = Screen.TextAttr;
    }
  }
}

void MoveCursor(std::uint8_t column, std::uint8_t row) {
  Screen.CursorScreenColumn = static_cast<std::uint8_t>(Screen.TextWindow.Left + column - 1);
  Screen.CursorScreenRow = static_cast<std::uint8_t>(Screen.TextWindow.Top + row - 1);
  Video().cursor.column = Screen.CursorScreenColumn;
  Video().cursor.row = Screen.CursorScreenRow;
}

void PutText(std::uint8_t column, std::uint8_t row, std::string_view text) {
  MoveCursor(column, row);
  // No clipping at the window or the row: the cell index runs on. Only the
  // end of the page stops it.
  const int first = platform::kScreenColumns * Screen.CursorScreenRow + Screen.CursorScreenColumn;
  auto& page = Video().page;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t cell = first + i;
    if (2 * cell + 1 >= page.size()) break;
    page[2 * cell] = static_cast<std::uint8_t>(text[i]);
    page[2 * cell + 1] = Screen.TextAttr;
  }
  const auto end = static_cast<std::uint8_t>(column + text.size());
  Screen.TextEndColumn = end;
  MoveCursor(end, row);
}

void SetCursorShape(std::uint8_t startLine, std::uint8_t endLine) {
  Video().cursor.startLine = startLine;
  Video().cursor.endLine = endLine;
}

std::uint8_t ReadKey() {
  const platform::KeyStroke key = platform::ActiveMachine->readKey();
  Screen.LastScanCode = key.scanCode;
  if (Screen.CheckBreak && key.character == platform::kCharCtrlC)
    platform::EndProgram({platform::kExitUserBreak});
  return key.character;
}

void ReadFieldText(std::uint8_t start, std::uint8_t count) {
  if (count > 25) count = 25;
  Screen.FieldText.length = count;
  const auto& page = Video().page;
  for (std::uint8_t i = 1; i <= count; ++i) {
    MoveCursor(static_cast<std::uint8_t>(start + i), conversions::Form.CurrentRow);
    const int cell = platform::kScreenColumns * Screen.CursorScreenRow + Screen.CursorScreenColumn;
    Screen.FieldText.chars[i - 1] =
        cell < platform::kScreenColumns * platform::kScreenRows ? static_cast<char>(page[2 * cell]) : ' ';
  }
}

void SetPaletteColour(std::uint8_t paletteRegister, std::uint8_t value, std::uint8_t border) {
  Video().palette[paletteRegister & 0x0F] = value & 0x3F;
  Video().border = border & 0x3F;
}

void SetCellAttribute(int cell, std::uint8_t attribute) {
  if (cell >= 0 && cell < platform::kScreenColumns * platform::kScreenRows)
    Video().page[2 * cell + 1] = attribute;
}

}  // namespace logarix::screen
