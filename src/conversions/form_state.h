#pragma once
// The conversion form's state, kept for the whole run. The screen layer's
// ReadFieldText reads CurrentRow from it, and the help viewer EditMode.

#include <cstdint>

namespace logarix::conversions {

enum class EditMode : std::uint8_t { Overwrite = 0, Insert = 1 };

struct FormState {
  std::uint8_t CurrentRow = 2;     // form row of the field being edited, 2..4
  std::uint8_t CursorColumn = 36;  // window column of the editing cursor, 35..58
  std::uint8_t EditedFlag = 0;     // a character was typed or deleted since the last recalculation
  EditMode Mode = EditMode::Overwrite;  // kept across forms and help
  std::uint8_t LastEditableRow = 4;     // 3 where field 3 is a computed result
};

inline FormState Form;

}  // namespace logarix::conversions
