#pragma once
// The Windows console's keys as the PC's BIOS reported them: each key
// record of ReadConsoleInputW (its scan code, character and the state of
// the modifier and lock keys) becomes the keystrokes and the shift state of
// the enhanced keyboard. Nothing here calls the console, so that the
// translation is tested on every system.

#include <bitset>
#include <cstdint>

#include "platform/pc_keyboard.h"

namespace logarix::windows {

// The fields of a KEY_EVENT_RECORD.
struct ConsoleKeyRecord {
  bool keyDown = true;
  std::uint16_t repeatCount = 1;
  std::uint16_t virtualKey = 0;
  std::uint16_t scanCode = 0;
  char16_t character = 0;
  std::uint32_t controlKeyState = 0;
};

// The bits of dwControlKeyState.
inline constexpr std::uint32_t kRightAltPressed = 0x0001, kLeftAltPressed = 0x0002,
                               kRightCtrlPressed = 0x0004, kLeftCtrlPressed = 0x0008,
                               kShiftPressed = 0x0010, kNumLockOn = 0x0020, kScrollLockOn = 0x0040,
                               kCapsLockOn = 0x0080, kEnhancedKey = 0x0100;

// The virtual keys whose scan codes are not the PC's: Windows gives Num
// Lock the E0h prefix and Pause none, the other way round.
inline constexpr std::uint16_t kVirtualKeyPause = 0x13;
inline constexpr std::uint16_t kVirtualKeyNumLock = 0x90;

struct ConsoleKeyboard {
  platform::PcKeyboard keyboard;
  platform::TypeAhead typed;
  std::bitset<256> down;  // keys down now, by scan code, E0h keys from 128: a press again repeats
};

// The lock toggles as the console has them at start; all keys are up.
void ResetConsoleKeyboard(ConsoleKeyboard& keys, std::uint32_t controlKeyState);

// One key record: the shift state follows it, and what it types is typed
// ahead. The state of the modifier keys that comes with every record sets
// right what no record of their own said (a key let go while another
// window had the keyboard, a modifier whose own record never came); Shift,
// which the state does not tell left from right, is then the left one.
void TakeConsoleKey(ConsoleKeyboard& keys, const ConsoleKeyRecord& record);

}  // namespace logarix::windows
