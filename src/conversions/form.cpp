#include "conversions/form.h"

#include "conversions/catalogue.h"
#include "conversions/form_state.h"
#include "conversions/format_value.h"
#include "conversions/recalculate.h"
#include "platform/keys.h"
#include "screen/frame.h"
#include "screen/screen.h"

namespace logarix::conversions {
namespace {

using screen::PutText;
using screen::ScreenState;

constexpr std::uint8_t kAttrForm = 0x2F;
constexpr std::uint8_t kAttrCurrentField = 0x1F;
constexpr std::uint8_t kAttrEscHint = 0x2E;
constexpr std::uint8_t kAttrClosed = 0x3F;

constexpr int kShownValueLength = 22;

constexpr char kMicro = '\xE6';

// The frame's edges in window columns.
constexpr int kFrameLeftColumn = 2, kFrameRightColumn = 60;

void OpenFormWindow(ScreenState& Screen) {
  screen::SetWindow(Screen, kFormLeft, kFormTop, kFormRight, kFormBottom);
}

void SetEditCursorShape(const ScreenState& Screen, const FormState& Form) {
  if (Form.Mode == EditMode::Insert) {
    screen::SetCursorShape(Screen, screen::kCursorBlockStart, screen::kCursorBlockEnd);
  } else {
    screen::SetCursorShape(Screen, screen::kCursorUnderlineStart, screen::kCursorUnderlineEnd);
  }
}

void DrawFields(ScreenState& Screen, const CatalogueState& Catalogue, int conversion) {
  for (std::uint8_t r = kFirstFieldRow; r <= kLastFieldRow; ++r) {
    const ValueText& text =
        FormatValue(FieldValue(Catalogue, conversion, r), DisplayCode(conversion, r));
    PutText(Screen, kValueColumn, r, text.view().substr(0, kShownValueLength));
    PutText(Screen, 18, r, Label(conversion, r));
    PutText(Screen, 4, r, LimitsText(Catalogue, conversion, r));
  }
  const FormCaption caption = Caption(conversion);
  if (!caption.text.empty()) PutText(Screen, caption.column, caption.row, caption.text);
}

// The current row's value cells in the field colour, the others in the
// form's; written straight into the page.
void HighlightCurrentRow(const ScreenState& Screen, const FormState& Form) {
  for (int r = kFirstFieldRow; r <= kLastFieldRow; ++r) {
    const std::uint8_t attribute = r == Form.CurrentRow ? kAttrCurrentField : kAttrForm;
    screen::SetAttributes(Screen, FormCellIndex(kValueColumn, r), kValueCells, attribute);
  }
}

bool IsFieldCharacter(char ch) {
  return (ch >= '0' && ch <= '9') || ch == ',' || ch == '-' || ch == '.' || ch == ' ' ||
         ch == 'e' || ch == 'E';
}

// Prefix and unit letters count only in field 1 of the power and voltage
// conversions. A µ typed as such (a European keyboard's µ key) is the key u:
// ignoring it would leave "5 W" of "5 µW", a million times the power.
bool IsUnitLetterHere(char ch, int conversion, int row) {
  if (row != kFirstFieldRow) return false;
  switch (ch) {
    case 'k':
    case 'm':
    case 'n':
    case 'p':
    case 'u':
    case kMicro:
    case 'M':
      return conversion >= 3 && conversion <= 5;
    case 'V':
      return conversion == 4 || conversion == 5;
    case 'W':
      return conversion == 3;
    default:
      return false;
  }
}

// End: just after the last non-blank character of columns 35 to 57; on a
// blank field, the field's first column.
void MoveToEnd(ScreenState& Screen, FormState& Form) {
  screen::ReadFieldText(Screen, kValueColumn - 1, kLastInsertColumn - kValueColumn + 1,
                        Form.CurrentRow);
  const std::string_view text = Screen.FieldText.view();
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    Form.CursorColumn = kValueColumn;
    return;
  }
  const std::size_t last = text.find_last_not_of(' ');
  Form.CursorColumn = static_cast<std::uint8_t>(kValueColumn + last + 1);
}

void ToggleEditMode(const ScreenState& Screen, FormState& Form) {
  Form.Mode = Form.Mode == EditMode::Insert ? EditMode::Overwrite : EditMode::Insert;
  SetEditCursorShape(Screen, Form);
}

void RecalculateIfEdited(ScreenState& Screen, FormState& Form, CatalogueState& Catalogue,
                         int conversion) {
  if (Form.EditedFlag == 1) Recalculate(Screen, Form, Catalogue, conversion);
}

// A tap on another field's row, inside the frame, moves there as Up and
// Down do, recalculating the field that was edited first; a computed
// result's row, like the rest of the form, takes no tap.
void MoveToFieldAt(ScreenState& Screen, FormState& Form, CatalogueState& Catalogue, int column,
                   int row, int conversion) {
  const int formColumn = column - kFormLeft + 1, formRow = row - kFormTop + 1;
  if (formColumn < kFrameLeftColumn || formColumn > kFrameRightColumn) return;
  if (formRow < kFirstFieldRow || formRow > LastEditableRowOf(conversion)) return;
  if (formRow == Form.CurrentRow) return;
  RecalculateIfEdited(Screen, Form, Catalogue, conversion);
  Form.CurrentRow = static_cast<std::uint8_t>(formRow);
}

void ActOnExtendedKey(ScreenState& Screen, help::HelpState& Help, FormState& Form,
                      CatalogueState& Catalogue, std::uint8_t scan, int conversion) {
  switch (scan) {
    case platform::kScanF1:
      help::ShowHelp(Screen, Help);
      break;
    case platform::kScanHome:
      Form.CursorColumn = kValueColumn;
      break;
    case platform::kScanEnd:
      MoveToEnd(Screen, Form);
      break;
    case platform::kScanInsert:
      ToggleEditMode(Screen, Form);
      break;
    case platform::kScanDelete:
      DeleteChar(Screen, Form);
      break;
    case platform::kScanLeft:
      if (Form.CursorColumn > kValueColumn) --Form.CursorColumn;
      break;
    case platform::kScanRight:
      if (Form.CursorColumn < kLastValueColumn) ++Form.CursorColumn;
      break;
    case platform::kScanUp:
      RecalculateIfEdited(Screen, Form, Catalogue, conversion);
      --Form.CurrentRow;
      break;
    case platform::kScanDown:
      RecalculateIfEdited(Screen, Form, Catalogue, conversion);
      ++Form.CurrentRow;
      break;
    case platform::kScanPointer:
      MoveToFieldAt(Screen, Form, Catalogue, Screen.PointerColumn, Screen.PointerRow, conversion);
      break;
    default:
      break;
  }
}

void ActOnKey(ScreenState& Screen, help::HelpState& Help, FormState& Form,
              CatalogueState& Catalogue, char ch, int conversion) {
  if (platform::IsExtended(static_cast<std::uint8_t>(ch))) {
    ActOnExtendedKey(Screen, Help, Form, Catalogue, Screen.LastScanCode, conversion);
  } else if (FormAccepts(ch, conversion, Form.CurrentRow)) {
    TypeChar(Screen, Form, ch);
  } else if (ch == platform::kCharEnter) {
    RecalculateIfEdited(Screen, Form, Catalogue, conversion);
  } else if (ch == platform::kCharBackspace && Form.CursorColumn > kValueColumn) {
    --Form.CursorColumn;
    DeleteChar(Screen, Form);
  }
}

}  // namespace

bool FormAccepts(char ch, int conversion, int row) {
  return IsFieldCharacter(ch) || IsUnitLetterHere(ch, conversion, row);
}

void TypeChar(ScreenState& Screen, FormState& Form, char ch) {
  if (ch == 'u') ch = kMicro;
  if (ch == 'e') ch = 'E';
  Form.EditedFlag = 1;
  const std::uint8_t column = Form.CursorColumn;
  // The cells that move right; in overwrite mode nothing moves, and the
  // reading would leave no trace (the cursor moves again below).
  const bool inserting = Form.Mode == EditMode::Insert && column < kLastInsertColumn;
  if (inserting)
    screen::ReadFieldText(Screen, static_cast<std::uint8_t>(column - 1),
                          static_cast<std::uint8_t>(kLastInsertColumn - column), Form.CurrentRow);
  screen::PutChar(Screen, column, Form.CurrentRow, ch);
  if (inserting)
    PutText(Screen, static_cast<std::uint8_t>(column + 1), Form.CurrentRow,
            Screen.FieldText.view());
  if (column < kLastTypingColumn) ++Form.CursorColumn;
}

void DeleteChar(ScreenState& Screen, FormState& Form) {
  const std::uint8_t column = Form.CursorColumn;
  screen::ReadFieldText(Screen, column, static_cast<std::uint8_t>(kLastValueColumn - column),
                        Form.CurrentRow);
  Screen.FieldText.append(' ');
  PutText(Screen, column, Form.CurrentRow, Screen.FieldText.view());
  Form.EditedFlag = 1;
}

void OpenConversionForm(ScreenState& Screen, FormState& Form, CatalogueState& Catalogue,
                        int conversion) {
  Form.CurrentRow = kFirstFieldRow;
  Form.CursorColumn = 36;
  OpenFormWindow(Screen);
  Screen.TextAttr = kAttrForm;
  screen::ClearWindow(Screen);
  screen::DrawDoubleFrame(Screen, kFrameLeftColumn, 1, kFrameRightColumn, 6);
  SetEditCursorShape(Screen, Form);
  DrawFields(Screen, Catalogue, conversion);
  Recalculate(Screen, Form, Catalogue, conversion);
  Screen.TextAttr = kAttrEscHint;
  PutText(Screen, 47, 5, "Esc for menu");
}

void FormKeyLoop(ScreenState& Screen, help::HelpState& Help, FormState& Form,
                 CatalogueState& Catalogue, int conversion, RowHighlight highlight) {
  for (;;) {
    if (highlight == RowHighlight::Drawn) HighlightCurrentRow(Screen, Form);
    Screen.TextAttr = kAttrForm;
    screen::MoveCursor(Screen, Form.CursorColumn, Form.CurrentRow);
    const char ch = static_cast<char>(screen::ReadKey(Screen));
    ActOnKey(Screen, Help, Form, Catalogue, ch, conversion);
    Form.LastEditableRow = LastEditableRowOf(conversion);
    if (Form.CurrentRow < kFirstFieldRow) Form.CurrentRow = Form.LastEditableRow;
    if (Form.CurrentRow > Form.LastEditableRow) Form.CurrentRow = kFirstFieldRow;
    if (ch == platform::kCharEsc) break;
  }
}

void CloseConversionForm(ScreenState& Screen) {
  OpenFormWindow(Screen);
  Screen.TextAttr = kAttrClosed;
  screen::ClearWindow(Screen);
}

void ConversionForm(ScreenState& Screen, help::HelpState& Help, FormState& Form,
                    CatalogueState& Catalogue, int conversion) {
  OpenConversionForm(Screen, Form, Catalogue, conversion);
  FormKeyLoop(Screen, Help, Form, Catalogue, conversion);
  CloseConversionForm(Screen);
}

}  // namespace logarix::conversions
