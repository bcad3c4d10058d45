#include "conversions/form.h"

#include "conversions/catalogue.h"
#include "conversions/form_state.h"
#include "conversions/format_value.h"
#include "conversions/recalculate.h"
#include "help/help_viewer.h"
#include "platform/keys.h"
#include "screen/frame.h"
#include "screen/screen.h"

namespace logarix::conversions {
namespace {

using screen::PutText;
using screen::Screen;

constexpr std::uint8_t kAttrForm = 0x2F;
constexpr std::uint8_t kAttrCurrentField = 0x1F;
constexpr std::uint8_t kAttrEscHint = 0x2E;
constexpr std::uint8_t kAttrClosed = 0x3F;

constexpr int kShownValueLength = 22;

constexpr char kMicro = '\xE6';

// The frame's edges in window columns.
constexpr int kFrameLeftColumn = 2, kFrameRightColumn = 60;

void OpenFormWindow() {
  screen::SetWindow(kFormLeft, kFormTop, kFormRight, kFormBottom);
}

void SetEditCursorShape() {
  if (Form.Mode == EditMode::Insert) {
    screen::SetCursorShape(screen::kCursorBlockStart, screen::kCursorBlockEnd);
  } else {
    screen::SetCursorShape(screen::kCursorUnderlineStart, screen::kCursorUnderlineEnd);
  }
}

void DrawFields(int conversion) {
  for (std::uint8_t r = kFirstFieldRow; r <= kLastFieldRow; ++r) {
    const ValueText& text = FormatValue(FieldValue(conversion, r), DisplayCode(conversion, r));
    PutText(kValueColumn, r, text.view().substr(0, kShownValueLength));
    PutText(18, r, Label(conversion, r));
    PutText(4, r, LimitsText(conversion, r));
  }
  const FormCaption caption = Caption(conversion);
  if (!caption.text.empty()) PutText(caption.column, caption.row, caption.text);
}

// The current row's value cells in the field colour, the others in the
// form's; written straight into the page.
void HighlightCurrentRow() {
  for (int r = kFirstFieldRow; r <= kLastFieldRow; ++r) {
    const std::uint8_t attribute = r == Form.CurrentRow ? kAttrCurrentField : kAttrForm;
    screen::SetAttributes(FormCellIndex(kValueColumn, r), kValueCells, attribute);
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
void MoveToEnd() {
  screen::ReadFieldText(kValueColumn - 1, kLastInsertColumn - kValueColumn + 1, Form.CurrentRow);
  const std::string_view text = Screen.FieldText.view();
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    Form.CursorColumn = kValueColumn;
    return;
  }
  const std::size_t last = text.find_last_not_of(' ');
  Form.CursorColumn = static_cast<std::uint8_t>(kValueColumn + last + 1);
}

void ToggleEditMode() {
  Form.Mode = Form.Mode == EditMode::Insert ? EditMode::Overwrite : EditMode::Insert;
  SetEditCursorShape();
}

void RecalculateIfEdited(int conversion) {
  if (Form.EditedFlag == 1) Recalculate(conversion);
}

// A tap on another field's row, inside the frame, moves there as Up and
// Down do, recalculating the field that was edited first; a computed
// result's row, like the rest of the form, takes no tap.
void MoveToFieldAt(int column, int row, int conversion) {
  const int formColumn = column - kFormLeft + 1, formRow = row - kFormTop + 1;
  if (formColumn < kFrameLeftColumn || formColumn > kFrameRightColumn) return;
  if (formRow < kFirstFieldRow || formRow > LastEditableRowOf(conversion)) return;
  if (formRow == Form.CurrentRow) return;
  RecalculateIfEdited(conversion);
  Form.CurrentRow = static_cast<std::uint8_t>(formRow);
}

void ActOnExtendedKey(std::uint8_t scan, int conversion) {
  switch (scan) {
    case platform::kScanF1:
      help::ShowHelp();
      break;
    case platform::kScanHome:
      Form.CursorColumn = kValueColumn;
      break;
    case platform::kScanEnd:
      MoveToEnd();
      break;
    case platform::kScanInsert:
      ToggleEditMode();
      break;
    case platform::kScanDelete:
      DeleteChar();
      break;
    case platform::kScanLeft:
      if (Form.CursorColumn > kValueColumn) --Form.CursorColumn;
      break;
    case platform::kScanRight:
      if (Form.CursorColumn < kLastValueColumn) ++Form.CursorColumn;
      break;
    case platform::kScanUp:
      RecalculateIfEdited(conversion);
      --Form.CurrentRow;
      break;
    case platform::kScanDown:
      RecalculateIfEdited(conversion);
      ++Form.CurrentRow;
      break;
    case platform::kScanPointer:
      MoveToFieldAt(Screen.PointerColumn, Screen.PointerRow, conversion);
      break;
    default:
      break;
  }
}

void ActOnKey(char ch, int conversion) {
  if (platform::IsExtended(static_cast<std::uint8_t>(ch))) {
    ActOnExtendedKey(Screen.LastScanCode, conversion);
  } else if (FormAccepts(ch, conversion, Form.CurrentRow)) {
    TypeChar(ch);
  } else if (ch == platform::kCharEnter) {
    RecalculateIfEdited(conversion);
  } else if (ch == platform::kCharBackspace && Form.CursorColumn > kValueColumn) {
    --Form.CursorColumn;
    DeleteChar();
  }
}

}  // namespace

bool FormAccepts(char ch, int conversion, int row) {
  return IsFieldCharacter(ch) || IsUnitLetterHere(ch, conversion, row);
}

void TypeChar(char ch) {
  if (ch == 'u') ch = kMicro;
  if (ch == 'e') ch = 'E';
  Form.EditedFlag = 1;
  const std::uint8_t column = Form.CursorColumn;
  // The cells that move right; in overwrite mode nothing moves, and the
  // reading would leave no trace (the cursor moves again below).
  const bool inserting = Form.Mode == EditMode::Insert && column < kLastInsertColumn;
  if (inserting)
    screen::ReadFieldText(static_cast<std::uint8_t>(column - 1),
                          static_cast<std::uint8_t>(kLastInsertColumn - column), Form.CurrentRow);
  screen::PutChar(column, Form.CurrentRow, ch);
  if (inserting)
    PutText(static_cast<std::uint8_t>(column + 1), Form.CurrentRow, Screen.FieldText.view());
  if (column < kLastTypingColumn) ++Form.CursorColumn;
}

void DeleteChar() {
  const std::uint8_t column = Form.CursorColumn;
  screen::ReadFieldText(column, static_cast<std::uint8_t>(kLastValueColumn - column),
                        Form.CurrentRow);
  Screen.FieldText.append(' ');
  PutText(column, Form.CurrentRow, Screen.FieldText.view());
  Form.EditedFlag = 1;
}

void OpenConversionForm(int conversion) {
  Form.CurrentRow = kFirstFieldRow;
  Form.CursorColumn = 36;
  OpenFormWindow();
  Screen.TextAttr = kAttrForm;
  screen::ClearWindow();
  screen::DrawDoubleFrame(kFrameLeftColumn, 1, kFrameRightColumn, 6);
  SetEditCursorShape();
  DrawFields(conversion);
  Recalculate(conversion);
  Screen.TextAttr = kAttrEscHint;
  PutText(47, 5, "Esc for menu");
}

void FormKeyLoop(int conversion, RowHighlight highlight) {
  for (;;) {
    if (highlight == RowHighlight::Drawn) HighlightCurrentRow();
    Screen.TextAttr = kAttrForm;
    screen::MoveCursor(Form.CursorColumn, Form.CurrentRow);
    const char ch = static_cast<char>(screen::ReadKey());
    ActOnKey(ch, conversion);
    Form.LastEditableRow = LastEditableRowOf(conversion);
    if (Form.CurrentRow < kFirstFieldRow) Form.CurrentRow = Form.LastEditableRow;
    if (Form.CurrentRow > Form.LastEditableRow) Form.CurrentRow = kFirstFieldRow;
    if (ch == platform::kCharEsc) break;
  }
}

void CloseConversionForm() {
  OpenFormWindow();
  Screen.TextAttr = kAttrClosed;
  screen::ClearWindow();
}

void ConversionForm(int conversion) {
  OpenConversionForm(conversion);
  FormKeyLoop(conversion);
  CloseConversionForm();
}

}  // namespace logarix::conversions
