#include "help/help_viewer.h"

#include <algorithm>
#include <string_view>

#include "help/help_document.h"
#include "help/help_export.h"
#include "platform/keys.h"
#include "platform/machine.h"
#include "screen/screen.h"

namespace logarix::help {
namespace {

static_assert(kLastTopLine == kHelpLines - kPageRows);

constexpr std::string_view kPrompt = "Use Page Up/Down, \x18\x19 or Space Bar, other key to exit";
constexpr std::uint8_t kPromptColumn = 14;
constexpr std::uint8_t kPromptRow = 25;
constexpr int kNothingDrawn = 200;  // no top line: the first pass always draws
constexpr std::uint32_t kPollMicroseconds = 10800;

// What ends the wait besides a keystroke: an extended shift state above
// left Ctrl and left Alt, the right Shift, or a scan code of a key that
// gives no keystroke (the Windows keys, the menu key and their neighbours).
constexpr std::uint8_t kExtendedLeftKeysOnly = platform::kExtLeftCtrl | platform::kExtLeftAlt;
constexpr std::uint8_t kNoKeystrokeScanFirst = 0x59;
constexpr std::uint8_t kNoKeystrokeScanLast = 0x64;
constexpr std::int16_t kSpaceWrapLine = kLastTopLine + kPageStep;  // Space from the last page
constexpr int kUpperHalfLastRow = platform::kScreenRows / 2;       // row 12 of 25

bool IsEmphasised(int n) {
  return std::find(kEmphasisedLines.begin(), kEmphasisedLines.end(), n) != kEmphasisedLines.end();
}

void DrawPage(screen::ScreenState& Screen, const HelpState& Help) {
  for (int r = 0; r < kPageRows; ++r) {
    const int n = Help.HelpTopLine + r;
    Screen.TextAttr = n == 0 ? kAttrHelpTitle : IsEmphasised(n) ? kAttrHelp : kAttrHelpText;
    screen::PutText(Screen, 1, static_cast<std::uint8_t>(r + 1), HelpLine(Help.HelpDocument, n));
  }
}

// Polls until a keystroke is waiting (true) or a key that gives none is
// seen (false).
bool WaitForKeystroke(platform::Machine& machine) {
  for (;;) {
    machine.waitForEvent(kPollMicroseconds);
    const platform::ShiftState shift = machine.shiftState();
    if (machine.keyWaiting()) return true;
    if (shift.extendedFlags > kExtendedLeftKeysOnly) return false;
    if (shift.flags & platform::kShiftRightShift) return false;
    if (shift.lastScanByte >= kNoKeystrokeScanFirst && shift.lastScanByte <= kNoKeystrokeScanLast)
      return false;
  }
}

void MoveTopLine(HelpState& Help, int lines) {
  Help.HelpTopLine = static_cast<std::int16_t>(Help.HelpTopLine + lines);
}

// Acts on one keystroke; true when it closes the viewer.
bool ActOnKey(const screen::ScreenState& Screen, HelpState& Help, std::uint8_t ch) {
  bool close = false;
  if (ch == ' ') {
    MoveTopLine(Help, kPageStep);
    if (Help.HelpTopLine == kSpaceWrapLine) Help.HelpTopLine = 0;
  } else if (ch == 'w' || ch == 'W') {
    ExportHelpDocument(*Screen.machine, Help.HelpDocument);
  } else if (platform::IsExtended(ch)) {
    switch (Screen.LastScanCode) {
      case platform::kScanUp:
        MoveTopLine(Help, -1);
        break;
      case platform::kScanDown:
        MoveTopLine(Help, 1);
        break;
      case platform::kScanPageUp:
        MoveTopLine(Help, -kPageStep);
        break;
      case platform::kScanPageDown:
        MoveTopLine(Help, kPageStep);
        break;
      case platform::kScanPointer:  // a tap in the upper half pages up, in the lower down
        MoveTopLine(Help, Screen.PointerRow <= kUpperHalfLastRow ? -kPageStep : kPageStep);
        break;
      default:
        close = true;
    }
  } else {
    close = true;
  }
  if (Help.HelpTopLine > kLastTopLine) Help.HelpTopLine = kLastTopLine;
  if (Help.HelpTopLine < 0) Help.HelpTopLine = 0;
  return close;
}

}  // namespace

void ShowHelp(screen::ScreenState& Screen, HelpState& Help) {
  platform::Machine& machine = *Screen.machine;
  const auto savedPage = machine.video.page;
  const screen::WindowRect savedWindow = Screen.TextWindow;
  // The caller's cursor shape (the form's editing shape) comes back as found.
  const platform::Cursor savedCursor = machine.video.cursor;

  screen::SetCursorShape(Screen, screen::kCursorHiddenStart, screen::kCursorHiddenEnd);
  Screen.TextAttr = kAttrHelp;
  screen::SetWindow(Screen, 1, 1, platform::kScreenColumns, platform::kScreenRows);
  screen::ClearWindow(Screen);
  screen::PutText(Screen, kPromptColumn, kPromptRow, kPrompt);

  int lastDrawn = kNothingDrawn;
  for (;;) {
    if (Help.HelpTopLine != lastDrawn) {
      DrawPage(Screen, Help);
      lastDrawn = Help.HelpTopLine;
    }
    if (!WaitForKeystroke(machine)) break;
    if (ActOnKey(Screen, Help, screen::ReadKey(Screen))) break;
  }

  machine.video.page = savedPage;
  screen::SetCursorShape(Screen, savedCursor.startLine, savedCursor.endLine);
  Screen.TextWindow = savedWindow;
}

}  // namespace logarix::help
