#pragma once
// The PC's enhanced keyboard for frontends that see physical keys (the
// window, the browser page): each key as the keyboard names it to the PC,
// the keystrokes the BIOS makes of it, and the shift state and data port
// byte that the help viewer polls. No host library is involved, so every
// such frontend shares it.

#include <cstdint>
#include <deque>
#include <optional>

#include "platform/machine.h"

namespace logarix::platform {

// A key as the keyboard sends it: its make code in scan code set 1, after
// an E0h prefix for the keys the 101-key keyboard added (the grey cursor
// block, right Ctrl and Alt, keypad Enter and /, the Windows keys).
struct PcKey {
  std::uint8_t scan = 0;
  bool extended = false;
  friend constexpr bool operator==(PcKey, PcKey) = default;
};

inline constexpr PcKey kPcLeftShift{0x2A}, kPcRightShift{0x36};
inline constexpr PcKey kPcLeftCtrl{0x1D}, kPcRightCtrl{0x1D, true};
inline constexpr PcKey kPcLeftAlt{0x38}, kPcRightAlt{0x38, true};
inline constexpr PcKey kPcCapsLock{0x3A}, kPcNumLock{0x45}, kPcScrollLock{0x46};
inline constexpr PcKey kPcSysRq{0x54};

// The first shift byte's insert toggle, beside the bits of machine.h.
inline constexpr std::uint8_t kShiftInsert = 0x80;

// The keyboard as the BIOS keeps track of it.
struct PcKeyboard {
  ShiftState held;         // shift keys down and locks on now; the data port's last byte
  ShiftState latched;      // shift keys pressed since the state was last taken
  int altKeypadCode = -1;  // digits typed on the keypad with Alt held, -1 when none
};

// The keystrokes typed ahead of the program, as the BIOS's buffer held
// them (15 there; the program reads them quickly).
struct TypeAhead {
  std::deque<KeyStroke> keys;
};
void TypeAheadKey(TypeAhead& buffer, KeyStroke key);

// The next keystroke, if one waits. Shift and lock presses before it are
// no news to a later poll of the shift state.
std::optional<KeyStroke> TakeTypedKey(PcKeyboard& keyboard, TypeAhead& buffer);

// A key goes down, or repeats while held: the shift state follows, and the
// keystroke the BIOS would queue comes back; none for shift and lock keys,
// the Windows keys, and combinations the BIOS ignores.
std::optional<KeyStroke> PressPcKey(PcKeyboard& keyboard, PcKey key, bool repeat = false);

// A key comes up. Alt let go after digits on the keypad gives the character
// of the code they typed.
std::optional<KeyStroke> ReleasePcKey(PcKeyboard& keyboard, PcKey key);

// True when the key, with the shift state as it is, types a printable
// character: a frontend then takes the character from the host's text input,
// which knows the user's layout, and the scan code from here.
bool TypesText(const PcKeyboard& keyboard, PcKey key);

// The state the help viewer polls: keys held now, or pressed since the last
// poll even when already let go.
ShiftState TakeShiftState(PcKeyboard& keyboard);

// After a keystroke has been read, the presses before it are no news.
void ForgetPresses(PcKeyboard& keyboard);

// The lock toggles as the host has them, at start and when the frontend
// gets the keyboard back; all keys are taken as up.
void ResetPcKeyboard(PcKeyboard& keyboard, bool capsLock, bool numLock, bool scrollLock);

// The key at a USB HID keyboard usage (page 7), the code both SDL's scan
// codes and the browser's KeyboardEvent.code name; nullopt for keys the PC
// keyboard does not have.
std::optional<PcKey> PcKeyOfUsage(unsigned usage);

}  // namespace logarix::platform
