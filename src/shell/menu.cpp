#include "shell/menu.h"

#include "conversions/catalogue.h"
#include "conversions/form.h"
#include "help/help_viewer.h"
#include "platform/keys.h"
#include "screen/frame.h"
#include "screen/screen.h"

namespace logarix::shell {
namespace {

using screen::PutText;
using screen::ScreenState;

constexpr std::uint8_t kAttrMenu = 0x2F;
constexpr std::uint8_t kAttrKeyLine = 0x2E;
constexpr std::uint8_t kAttrBar = 0x1F;
constexpr std::uint8_t kBackgroundRegister = 3;
constexpr std::uint8_t kMenuRegister = 2;

// The menu window in screen columns and rows; conversions 1-6 stand in its
// left half, 7-12 in its right, from row 2 on, each bar over 32 cells.
constexpr std::uint8_t kMenuLeft = 5, kMenuTop = 5, kMenuRight = 76, kMenuBottom = 13;
constexpr std::uint8_t kLeftItemColumn = 4, kRightItemColumn = 38;
constexpr int kBarCells = 32;

// "Press keys 1 - C  or  ", the long left arrow, up, down, the long right
// arrow, then the Enter and Alt X hints: 51 cells.
constexpr char kKeyLine[] = "Press keys 1 - C  or  \xC1\xC7\x18\x19\xC2\xA4 <Enter>   Alt X to end";
static_assert(sizeof kKeyLine - 1 == 51);

void DrawMenuBox(ScreenState& Screen) {
  screen::SetWindow(Screen, kMenuLeft, kMenuTop, kMenuRight, kMenuBottom);
  Screen.TextAttr = kAttrMenu;
  screen::ClearWindow(Screen);
  screen::DrawDoubleFrame(Screen, 2, 1, 71, 9);
  for (std::uint8_t line = 1; line <= 6; ++line)
    PutText(Screen, kLeftItemColumn, static_cast<std::uint8_t>(line + 1),
            conversions::MenuLine(line));
  Screen.TextAttr = kAttrKeyLine;
  PutText(Screen, 12, 8, std::string_view(kKeyLine, sizeof kKeyLine - 1));
}

void ProgramColours(const ScreenState& Screen, const MenuState& Menu) {
  const std::uint8_t background = BackgroundColours[Menu.BackgroundIndex];
  screen::SetPaletteColour(Screen, kBackgroundRegister, background, background);
  screen::SetPaletteColour(Screen, kMenuRegister, MenuColours[Menu.MenuIndex], background);
}

// The bar is attribute bytes written straight into the page; the menu's
// characters are never rewritten.
void PaintSelectionBar(const ScreenState& Screen, const MenuState& Menu) {
  for (int k = 1; k <= 12; ++k) {
    const std::uint8_t attribute = k == Menu.MenuSelection ? kAttrBar : kAttrMenu;
    const int column = k <= 6 ? kLeftItemColumn : kRightItemColumn;
    const int row = (k <= 6 ? k : k - 6) + 1;
    screen::SetAttributes(Screen, screen::WindowCellIndex(kMenuLeft, kMenuTop, column, row),
                          kBarCells, attribute);
  }
}

void Choose(MenuState& Menu, int conversion) {
  Menu.MenuSelection = static_cast<std::uint8_t>(conversion);
  Menu.ActiveConversion = Menu.MenuSelection;
}

// The item whose bar covers a 1-based screen cell, 0 for none.
int ItemAt(int column, int row) {
  const int line = row - kMenuTop;  // menu lines 1 to 6 stand on window rows 2 to 7
  if (line < 1 || line > 6) return 0;
  auto onBar = [column](int itemColumn) {
    const int first = kMenuLeft + itemColumn - 1;
    return column >= first && column < first + kBarCells;
  };
  if (onBar(kLeftItemColumn)) return line;
  if (onBar(kRightItemColumn)) return line + 6;
  return 0;
}

// Returns false when the key ends the program.
bool ActOnKey(ProgramState& state, char ch) {
  MenuState& Menu = state.Menu;
  ScreenState& Screen = state.Screen;
  if (platform::IsExtended(static_cast<std::uint8_t>(ch))) {
    switch (Screen.LastScanCode) {
      case platform::kScanF1:
        help::ShowHelp(Screen, state.Help);
        break;
      case platform::kScanX:
        return false;
      case platform::kScanDown:
        ++Menu.MenuSelection;
        break;
      case platform::kScanUp:
        --Menu.MenuSelection;
        break;
      case platform::kScanLeft:
        if (Menu.MenuSelection > 6) Menu.MenuSelection -= 6;
        break;
      case platform::kScanRight:
        if (Menu.MenuSelection < 7) Menu.MenuSelection += 6;
        break;
      case platform::kScanF9:
        Menu.BackgroundIndex = (Menu.BackgroundIndex + 1) & 0x0F;
        break;
      case platform::kScanF10:
        Menu.BackgroundIndex = (Menu.BackgroundIndex - 1) & 0x0F;
        break;
      case platform::kScanF11:
        Menu.MenuIndex = (Menu.MenuIndex + 1) & 0x0F;
        break;
      case platform::kScanF12:
        Menu.MenuIndex = (Menu.MenuIndex - 1) & 0x0F;
        break;
      case platform::kScanPointer:  // a tap on a menu line chooses it as its key does
        if (const int item = ItemAt(Screen.PointerColumn, Screen.PointerRow)) Choose(Menu, item);
        break;
      default:
        break;
    }
  } else if (ch == platform::kCharEnter) {
    Menu.ActiveConversion = Menu.MenuSelection;
  } else if (ch >= '1' && ch <= '9') {
    Choose(Menu, ch - '0');
  } else if (ch >= 'A' && ch <= 'C') {
    Choose(Menu, ch - 'A' + 10);
  }
  return true;
}

}  // namespace

void MainMenu(ProgramState& state) {
  MenuState& Menu = state.Menu;
  ScreenState& Screen = state.Screen;
  DrawMenuBox(Screen);
  for (;;) {
    ProgramColours(Screen, Menu);
    PaintSelectionBar(Screen, Menu);
    if (Menu.ActiveConversion != 0)
      conversions::ConversionForm(Screen, state.Help, state.Form, state.Catalogue,
                                  Menu.ActiveConversion);
    screen::SetCursorShape(Screen, screen::kCursorHiddenStart, screen::kCursorHiddenEnd);
    Menu.ActiveConversion = 0;
    char ch = static_cast<char>(screen::ReadKey(Screen));
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    if (!ActOnKey(state, ch)) return;
    if (Menu.MenuSelection < 1) Menu.MenuSelection = 12;
    if (Menu.MenuSelection > 12) Menu.MenuSelection = 1;
  }
}

}  // namespace logarix::shell
