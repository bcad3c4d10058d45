#pragma once
// The keystrokes of the PC's enhanced keyboard as its BIOS reports them:
// a character code and a scan code (US layout).

#include <cstdint>
#include <optional>

#include "platform/machine.h"

namespace logarix::platform {

// Character codes of keys that are not plain printables.
inline constexpr std::uint8_t kCharExtended = 0x00;      // function keys, Alt combinations, keypad
inline constexpr std::uint8_t kCharGreyExtended = 0xE0;  // the separate cursor and editing block
inline constexpr std::uint8_t kCharCtrlC = 0x03;
inline constexpr std::uint8_t kCharBackspace = 0x08;
inline constexpr std::uint8_t kCharTab = 0x09;
inline constexpr std::uint8_t kCharLineFeed = 0x0A;  // Ctrl Enter
inline constexpr std::uint8_t kCharEnter = 0x0D;
inline constexpr std::uint8_t kCharEsc = 0x1B;
inline constexpr std::uint8_t kCharDelete = 0x7F;  // Ctrl Backspace

// Scan codes.
inline constexpr std::uint8_t kScanEsc = 0x01;
inline constexpr std::uint8_t kScanBackspace = 0x0E;
inline constexpr std::uint8_t kScanTab = 0x0F;
inline constexpr std::uint8_t kScanEnter = 0x1C;
inline constexpr std::uint8_t kScanX = 0x2D;  // Alt X
inline constexpr std::uint8_t kScanC = 0x2E;  // Ctrl C
inline constexpr std::uint8_t kScanRightShift = 0x36;
inline constexpr std::uint8_t kScanSpace = 0x39;
inline constexpr std::uint8_t kScanCapsLock = 0x3A;
inline constexpr std::uint8_t kScanF1 = 0x3B;
inline constexpr std::uint8_t kScanF9 = 0x43;
inline constexpr std::uint8_t kScanF10 = 0x44;
inline constexpr std::uint8_t kScanNumLock = 0x45;
inline constexpr std::uint8_t kScanScrollLock = 0x46;
inline constexpr std::uint8_t kScanHome = 0x47;
inline constexpr std::uint8_t kScanUp = 0x48;
inline constexpr std::uint8_t kScanPageUp = 0x49;
inline constexpr std::uint8_t kScanLeft = 0x4B;
inline constexpr std::uint8_t kScanRight = 0x4D;
inline constexpr std::uint8_t kScanEnd = 0x4F;
inline constexpr std::uint8_t kScanDown = 0x50;
inline constexpr std::uint8_t kScanPageDown = 0x51;
inline constexpr std::uint8_t kScanInsert = 0x52;
inline constexpr std::uint8_t kScanDelete = 0x53;
inline constexpr std::uint8_t kScanLeftWindows = 0x5B;
inline constexpr std::uint8_t kScanRightWindows = 0x5C;
inline constexpr std::uint8_t kScanMenu = 0x5D;
inline constexpr std::uint8_t kScanF11 = 0x85;
inline constexpr std::uint8_t kScanF12 = 0x86;

// The keypad, where its scan codes are not those of the cursor keys it
// shares them with; / and Enter report E0h.
inline constexpr std::uint8_t kScanKeypadStar = 0x37;
inline constexpr std::uint8_t kScanKeypadMinus = 0x4A;
inline constexpr std::uint8_t kScanKeypad5 = 0x4C;
inline constexpr std::uint8_t kScanKeypadPlus = 0x4E;
inline constexpr std::uint8_t kScanKeypadSlashEnter = 0xE0;

// The enhanced keyboard's own codes for keys with Shift, Ctrl or Alt held;
// F1 to F10 run on from the first.
inline constexpr std::uint8_t kScanShiftF1 = 0x54;
inline constexpr std::uint8_t kScanCtrlF1 = 0x5E;
inline constexpr std::uint8_t kScanAltF1 = 0x68;
inline constexpr std::uint8_t kScanCtrlLeft = 0x73;
inline constexpr std::uint8_t kScanCtrlRight = 0x74;
inline constexpr std::uint8_t kScanCtrlEnd = 0x75;
inline constexpr std::uint8_t kScanCtrlPageDown = 0x76;
inline constexpr std::uint8_t kScanCtrlHome = 0x77;
inline constexpr std::uint8_t kScanCtrlPageUp = 0x84;
inline constexpr std::uint8_t kScanShiftF11 = 0x87;
inline constexpr std::uint8_t kScanShiftF12 = 0x88;
inline constexpr std::uint8_t kScanCtrlF11 = 0x89;
inline constexpr std::uint8_t kScanCtrlF12 = 0x8A;
inline constexpr std::uint8_t kScanAltF11 = 0x8B;
inline constexpr std::uint8_t kScanAltF12 = 0x8C;
inline constexpr std::uint8_t kScanCtrlUp = 0x8D;
inline constexpr std::uint8_t kScanCtrlDown = 0x91;
inline constexpr std::uint8_t kScanCtrlInsert = 0x92;
inline constexpr std::uint8_t kScanCtrlDelete = 0x93;
inline constexpr std::uint8_t kScanCtrlTab = 0x94;
inline constexpr std::uint8_t kScanAltHome = 0x97;
inline constexpr std::uint8_t kScanAltUp = 0x98;
inline constexpr std::uint8_t kScanAltPageUp = 0x99;
inline constexpr std::uint8_t kScanAltLeft = 0x9B;
inline constexpr std::uint8_t kScanAltRight = 0x9D;
inline constexpr std::uint8_t kScanAltEnd = 0x9F;
inline constexpr std::uint8_t kScanAltDown = 0xA0;
inline constexpr std::uint8_t kScanAltPageDown = 0xA1;
inline constexpr std::uint8_t kScanAltInsert = 0xA2;
inline constexpr std::uint8_t kScanAltDelete = 0xA3;
inline constexpr std::uint8_t kScanAltTab = 0xA5;

// Function key n (1..12) as the BIOS reports it.
constexpr KeyStroke FunctionKey(int n) {
  if (n <= 10) return {kCharExtended, static_cast<std::uint8_t>(kScanF1 + n - 1)};
  return {kCharExtended, static_cast<std::uint8_t>(kScanF11 + n - 11)};
}
inline constexpr KeyStroke kKeyEnter{kCharEnter, kScanEnter};
inline constexpr KeyStroke kKeyEsc{kCharEsc, kScanEsc};
inline constexpr KeyStroke kKeyBackspace{kCharBackspace, kScanBackspace};
inline constexpr KeyStroke kKeyTab{kCharTab, kScanTab};
inline constexpr KeyStroke kKeyAltX{kCharExtended, kScanX};
inline constexpr KeyStroke kKeyCtrlC{kCharCtrlC, kScanC};
// A user break is any keystroke of character 03h; Alt X is its keystroke
// exactly.
constexpr bool IsUserBreak(KeyStroke key) {
  return key.character == kCharCtrlC;
}
constexpr bool IsAltX(KeyStroke key) {
  return key.character == kKeyAltX.character && key.scanCode == kKeyAltX.scanCode;
}
constexpr KeyStroke GreyKey(std::uint8_t scan) {
  return {kCharGreyExtended, scan};
}

// The keystroke of a printable ASCII character (20h..7Eh), scan code from the
// US layout; anything else gives scan code 0.
KeyStroke PrintableKey(char c);

// The keystroke of a character typed as text, whatever the keyboard's
// layout: printable ASCII as PrintableKey gives it, and a character beyond
// ASCII that code page 437 has as its code with scan code 0, as the BIOS
// reports a code entered on the keypad with Alt. None for other characters,
// and none for E0h (alpha), which the program would read as a grey key.
std::optional<KeyStroke> TypedKey(char32_t c);

inline bool IsExtended(std::uint8_t character) {
  return character == kCharExtended || character == kCharGreyExtended;
}

}  // namespace logarix::platform
