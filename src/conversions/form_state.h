#pragma once
// The conversion form's state, kept for the whole run.

#include <cstdint>

#include "screen/screen.h"

namespace logarix::conversions {

// The form window in screen columns and rows, and its value field in window
// columns: typing advances up to kLastTypingColumn, inserting moves cells up
// to kLastInsertColumn, Right reaches kLastValueColumn.
inline constexpr std::uint8_t kFormLeft = 10, kFormTop = 17, kFormRight = 70, kFormBottom = 22;
inline constexpr std::uint8_t kValueColumn = 35;
inline constexpr std::uint8_t kLastTypingColumn = 56;
inline constexpr std::uint8_t kLastInsertColumn = 57;
inline constexpr std::uint8_t kLastValueColumn = 58;
inline constexpr int kValueCells = kLastValueColumn - kValueColumn + 1;  // 24

// The page cell of a column and row of the form window.
constexpr int FormCellIndex(int column, int row) {
  return screen::WindowCellIndex(kFormLeft, kFormTop, column, row);
}

// The last row the cursor may reach: field 3 of conversions 7, 10, 11 and
// 12 is a computed result.
constexpr std::uint8_t LastEditableRowOf(int conversion) {
  return conversion == 7 || conversion == 10 || conversion == 11 || conversion == 12 ? 3 : 4;
}

enum class EditMode : std::uint8_t { Overwrite = 0, Insert = 1 };

struct FormState {
  std::uint8_t CurrentRow = 2;     // form row of the field being edited, 2..4
  std::uint8_t CursorColumn = 36;  // window column of the editing cursor, 35..58
  std::uint8_t EditedFlag = 0;     // a character was typed or deleted since the last recalculation
  EditMode Mode = EditMode::Overwrite;  // kept across forms and help
  std::uint8_t LastEditableRow = 4;     // 3 where field 3 is a computed result
};

}  // namespace logarix::conversions
