#include "frontends/windows/console_keys.h"

#include <optional>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace logarix::windows {
namespace {

using platform::PcKey;

constexpr std::uint8_t kScanCodeBits = 0x7F;
constexpr std::size_t kExtendedKeys = 128;  // where the E0h keys begin among the keys down
// A record may stand for many presses of a held key; the BIOS's buffer
// would have taken no more.
constexpr std::uint16_t kMostRepeats = 16;

constexpr bool IsSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

std::size_t DownIndex(PcKey key) {
  return key.scan + (key.extended ? kExtendedKeys : 0);
}

PcKey KeyOf(const ConsoleKeyRecord& record) {
  if (record.virtualKey == kVirtualKeyNumLock) return platform::kPcNumLock;
  return {static_cast<std::uint8_t>(record.scanCode & kScanCodeBits),
          (record.controlKeyState & kEnhancedKey) != 0};
}

// The keys whose state comes with every record.
struct Modifier {
  PcKey key;
  std::uint32_t state;
};
constexpr Modifier kModifiers[] = {
    {platform::kPcLeftCtrl, kLeftCtrlPressed},
    {platform::kPcRightCtrl, kRightCtrlPressed},
    {platform::kPcLeftAlt, kLeftAltPressed},
    {platform::kPcRightAlt, kRightAltPressed},
};

bool IsModifierOrLock(PcKey key) {
  for (const Modifier& m : kModifiers)
    if (m.key == key) return true;
  return key == platform::kPcLeftShift || key == platform::kPcRightShift ||
         key == platform::kPcCapsLock || key == platform::kPcNumLock ||
         key == platform::kPcScrollLock;
}

void Queue(ConsoleKeyboard& keys, std::optional<platform::KeyStroke> stroke) {
  if (stroke) platform::TypeAheadKey(keys.typed, *stroke);
}

void Hold(ConsoleKeyboard& keys, PcKey key, bool held, bool wanted) {
  if (wanted && !held) {
    Queue(keys, platform::PressPcKey(keys.keyboard, key));
    keys.down.set(DownIndex(key));
  } else if (!wanted && held) {
    Queue(keys, platform::ReleasePcKey(keys.keyboard, key));
    keys.down.reset(DownIndex(key));
  }
}

void SetToggle(platform::PcKeyboard& keyboard, std::uint8_t toggle, bool on) {
  keyboard.held.flags =
      static_cast<std::uint8_t>(on ? keyboard.held.flags | toggle : keyboard.held.flags & ~toggle);
}

// The keyboard as the record's state has it.
void FollowState(ConsoleKeyboard& keys, std::uint32_t state) {
  platform::PcKeyboard& k = keys.keyboard;
  for (const Modifier& m : kModifiers)
    Hold(keys, m.key, keys.down.test(DownIndex(m.key)), state & m.state);
  const bool left = keys.down.test(DownIndex(platform::kPcLeftShift));
  const bool right = keys.down.test(DownIndex(platform::kPcRightShift));
  if (state & kShiftPressed) {
    Hold(keys, platform::kPcLeftShift, left || right, true);
  } else {
    Hold(keys, platform::kPcLeftShift, left, false);
    Hold(keys, platform::kPcRightShift, right, false);
  }
  SetToggle(k, platform::kShiftCapsLock, state & kCapsLockOn);
  SetToggle(k, platform::kShiftNumLock, state & kNumLockOn);
  SetToggle(k, platform::kShiftScrollLock, state & kScrollLockOn);
}

bool Printable(char16_t c) {
  return c >= 0x20 && c != 0x7F && !IsSurrogate(c);
}

// A key down: the BIOS's keystroke, with the character the console's
// layout gives where the key types text (AltGr's as well).
void Press(ConsoleKeyboard& keys, PcKey key, const ConsoleKeyRecord& record, bool repeat) {
  platform::PcKeyboard& k = keys.keyboard;
  const bool typesText = platform::TypesText(k, key);
  const bool altGr = (record.controlKeyState & kRightAltPressed) &&
                     (record.controlKeyState & kLeftCtrlPressed) && Printable(record.character);
  const std::optional<platform::KeyStroke> stroke = platform::PressPcKey(k, key, repeat);
  // A key that gives the BIOS no keystroke but types a character here (a
  // key some countries' keyboards have beyond the PC's; AltGr with the
  // 102nd key): the character as typed text.
  const bool ctrlOrAlt = k.held.flags & (platform::kShiftCtrl | platform::kShiftAlt);
  if (!stroke && (altGr || !ctrlOrAlt) && Printable(record.character))
    Queue(keys, platform::TypedKey(record.character));
  if (!stroke) return;
  if (!typesText && !altGr) {
    Queue(keys, stroke);
    return;
  }
  // A dead key gives no character: its character comes with the next key.
  if (!Printable(record.character)) return;
  const std::optional<std::uint8_t> code = platform::Cp437Code(record.character);
  if (code && *code != platform::kCharGreyExtended)
    Queue(keys, platform::KeyStroke{*code, stroke->scanCode});
}

}  // namespace

void ResetConsoleKeyboard(ConsoleKeyboard& keys, std::uint32_t state) {
  platform::ResetPcKeyboard(keys.keyboard, state & kCapsLockOn, state & kNumLockOn,
                            state & kScrollLockOn);
  keys.typed.keys.clear();
  keys.down.reset();
}

void TakeConsoleKey(ConsoleKeyboard& keys, const ConsoleKeyRecord& record) {
  const PcKey key = KeyOf(record);
  // Text with no key of its own (an input method's, or a character the
  // console knows no key for): the BIOS's form of a character typed.
  if (key.scan == 0 || record.virtualKey == kVirtualKeyPause) {
    FollowState(keys, record.controlKeyState);
    if (record.keyDown && record.virtualKey != kVirtualKeyPause && Printable(record.character))
      Queue(keys, platform::TypedKey(record.character));
    return;
  }
  const bool modifier = IsModifierOrLock(key);
  if (!modifier) FollowState(keys, record.controlKeyState);
  if (record.keyDown) {
    const std::uint16_t presses = record.repeatCount == 0             ? 1
                                  : record.repeatCount > kMostRepeats ? kMostRepeats
                                                                      : record.repeatCount;
    for (std::uint16_t i = 0; i < presses; ++i) {
      Press(keys, key, record, i > 0 || keys.down.test(DownIndex(key)));
      keys.down.set(DownIndex(key));
    }
  } else {
    Queue(keys, platform::ReleasePcKey(keys.keyboard, key));
    keys.down.reset(DownIndex(key));
  }
  if (modifier) FollowState(keys, record.controlKeyState);
}

}  // namespace logarix::windows
