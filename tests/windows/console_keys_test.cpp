// The Windows console's key records as the PC's BIOS reported the keys:
// the keystrokes typed and the shift state the help viewer polls, fed with
// the records that ReadConsoleInputW gives (as conhost and Windows Terminal
// send them, and as Wine's console sends a terminal's keys). Built for
// Linux and for Windows, where it runs under Wine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/windows/console_keys.h"

namespace logarix::windows {
namespace {

// Virtual keys and scan codes as Windows reports them.
constexpr std::uint16_t kVkShift = 0x10, kVkControl = 0x11, kVkMenu = 0x12, kVkCapital = 0x14;
constexpr std::uint16_t kVkUp = 0x26, kVkDelete = 0x2E, kVkF1 = 0x70, kVkF11 = 0x7A;
constexpr std::uint16_t kVkLeftWindows = 0x5B, kVkNumpad8 = 0x68, kVkOem102 = 0xE2;

ConsoleKeyRecord Down(std::uint16_t vk, std::uint16_t scan, char16_t character = 0,
                      std::uint32_t state = 0) {
  return {true, 1, vk, scan, character, state};
}
ConsoleKeyRecord Up(std::uint16_t vk, std::uint16_t scan, char16_t character = 0,
                    std::uint32_t state = 0) {
  return {false, 1, vk, scan, character, state};
}

struct Typed {
  std::uint8_t character, scan;
  friend bool operator==(const Typed&, const Typed&) = default;
};

std::string Describe(const std::vector<Typed>& typed) {
  std::string out;
  char text[16];
  for (const Typed& t : typed) {
    std::snprintf(text, sizeof text, "%02X/%02X ", t.character, t.scan);
    out += text;
  }
  return out;
}

struct Case {
  const char* what;
  std::vector<ConsoleKeyRecord> records;
  std::vector<Typed> typed;
  std::uint8_t flags;          // the first shift byte held after the records
  std::uint8_t extendedFlags;  // the extended one
  std::uint32_t startState = 0;
};

TEST(ConsoleKeys, RecordsBecomeTheKeystrokesAndShiftStateOfTheEnhancedKeyboard) {
  const Case cases[] = {
      {"a", {Down('A', 0x1E, u'a'), Up('A', 0x1E, u'a')}, {{'a', 0x1E}}, 0, 0},
      {"Shift A: the left Shift held",
       {Down(kVkShift, 0x2A, 0, kShiftPressed), Down('A', 0x1E, u'A', kShiftPressed)},
       {{'A', 0x1E}},
       0x02,
       0},
      {"the right Shift alone, held", {Down(kVkShift, 0x36, 0, kShiftPressed)}, {}, 0x01, 0},
      {"Shift only in the state, as a terminal under Wine may send it: the left one",
       {Down('A', 0x1E, u'A', kShiftPressed)},
       {{'A', 0x1E}},
       0x02,
       0},
      {"the right Shift let go while the left is still down",
       {Down(kVkShift, 0x2A, 0, kShiftPressed), Down(kVkShift, 0x36, 0, kShiftPressed),
        Up(kVkShift, 0x36, 0, kShiftPressed)},
       {},
       0x02,
       0},
      {"F1, Shift F1, Ctrl F1, Alt F1",
       {Down(kVkF1, 0x3B), Down(kVkF1, 0x3B, 0, kShiftPressed),
        Down(kVkF1, 0x3B, 0, kLeftCtrlPressed), Down(kVkF1, 0x3B, 0, kLeftAltPressed)},
       {{0x00, 0x3B}, {0x00, 0x54}, {0x00, 0x5E}, {0x00, 0x68}},
       0x08,
       0x02},
      {"F11 and F12 have the enhanced keyboard's own codes",
       {Down(kVkF11, 0x57), Down(kVkF11 + 1, 0x58)},
       {{0x00, 0x85}, {0x00, 0x86}},
       0,
       0},
      {"the grey Up, the keypad's without and with Num Lock",
       {Down(kVkUp, 0x48, 0, kEnhancedKey), Down(kVkUp, 0x48),
        Down(kVkNumpad8, 0x48, u'8', kNumLockOn)},
       {{0xE0, 0x48}, {0x00, 0x48}, {'8', 0x48}},
       0x20,
       0},
      {"Delete and Insert of the grey block; Insert flips the insert toggle",
       {Down(kVkDelete, 0x53, 0, kEnhancedKey), Down(0x2D, 0x52, 0, kEnhancedKey)},
       {{0xE0, 0x53}, {0xE0, 0x52}},
       0x80,
       0},
      {"Enter, the keypad's Enter, Esc, Backspace, Tab, Shift Tab",
       {Down(0x0D, 0x1C, u'\r'), Down(0x0D, 0x1C, u'\r', kEnhancedKey), Down(0x1B, 0x01, 0x1B),
        Down(0x08, 0x0E, 0x08), Down(0x09, 0x0F, u'\t'), Down(0x09, 0x0F, u'\t', kShiftPressed)},
       {{0x0D, 0x1C}, {0x0D, 0xE0}, {0x1B, 0x01}, {0x08, 0x0E}, {0x09, 0x0F}, {0x00, 0x0F}},
       0x02,
       0},
      {"Alt X, the Alt key's own records around it",
       {Down(kVkMenu, 0x38, 0, kLeftAltPressed), Down('X', 0x2D, u'x', kLeftAltPressed),
        Up('X', 0x2D, u'x', kLeftAltPressed), Up(kVkMenu, 0x38)},
       {{0x00, 0x2D}},
       0,
       0},
      {"Alt X with Alt only in the state",
       {Down('X', 0x2D, u'x', kLeftAltPressed)},
       {{0x00, 0x2D}},
       0x08,
       0x02},
      {"Ctrl C as a key, Ctrl-C processing being off",
       {Down(kVkControl, 0x1D, 0, kLeftCtrlPressed), Down('C', 0x2E, 0x03, kLeftCtrlPressed)},
       {{0x03, 0x2E}},
       0x04,
       0x01},
      {"the right Ctrl and the right Alt are the E0h keys, held apart from the left",
       {Down(kVkControl, 0x1D, 0, kRightCtrlPressed | kEnhancedKey),
        Down(kVkMenu, 0x38, 0, kRightCtrlPressed | kRightAltPressed | kEnhancedKey)},
       {},
       0x0C,
       0x0C},
      {"AltGr Q on a German layout types @ with the key's scan code",
       {Down('Q', 0x10, u'@', kLeftCtrlPressed | kRightAltPressed)},
       {{'@', 0x10}},
       0x0C,
       0x09},
      {"AltGr with the 102nd key, which the BIOS gives nothing with Alt, types |",
       {Down(kVkOem102, 0x56, u'|', kLeftCtrlPressed | kRightAltPressed)},
       {{'|', 0x2B}},
       0x0C,
       0x09},
      {"Caps Lock held and on, then a with the console's capital",
       {Down(kVkCapital, 0x3A, 0, kCapsLockOn), Down('A', 0x1E, u'A', kCapsLockOn)},
       {{'A', 0x1E}},
       0x40,
       0x40},
      {"Caps Lock's repeats while held flip it once",
       {Down(kVkCapital, 0x3A, 0, kCapsLockOn), Down(kVkCapital, 0x3A, 0, kCapsLockOn),
        Down(kVkCapital, 0x3A, 0, kCapsLockOn)},
       {},
       0x40,
       0x40},
      {"Num Lock, which Windows gives the E0h prefix, is the PC's 45h, held and on; Pause types "
       "nothing",
       {Down(kVirtualKeyNumLock, 0x45, 0, kNumLockOn | kEnhancedKey),
        Down(kVirtualKeyPause, 0x45, 0, kNumLockOn)},
       {},
       0x20,
       0x20},
      {"µ with no key of its own is code page 437's E6h; € is none of its characters",
       {Down(0, 0, u'µ'), Down(0, 0, u'€')},
       {{0xE6, 0x00}},
       0,
       0},
      {"é on the key 2 of a French layout, with the key's scan code",
       {Down('2', 0x03, u'é')},
       {{0x82, 0x03}},
       0,
       0},
      {"a dead key gives no character until the next key",
       {Down(0xDD, 0x1A, 0), Up(0xDD, 0x1A, 0), Down('E', 0x12, u'ê')},
       {{0x88, 0x12}},
       0,
       0},
      {"a record of three repeats",
       {{true, 3, 'A', 0x1E, u'a', 0}},
       {{'a', 0x1E}, {'a', 0x1E}, {'a', 0x1E}},
       0,
       0},
      {"Alt with 2, 5, 1 on the keypad gives code 251 when Alt is let go",
       {Down(kVkMenu, 0x38, 0, kLeftAltPressed), Down(0x62, 0x50, 0, kLeftAltPressed | kNumLockOn),
        Down(0x65, 0x4C, 0, kLeftAltPressed | kNumLockOn),
        Down(0x61, 0x4F, 0, kLeftAltPressed | kNumLockOn), Up(kVkMenu, 0x38, u'√', kNumLockOn)},
       {{0xFB, 0x00}},
       0x20,
       0},
      {"a Ctrl let go in another window: the next record says so",
       {Down(kVkControl, 0x1D, 0, kLeftCtrlPressed), Down('A', 0x1E, u'a')},
       {{'a', 0x1E}},
       0,
       0},
      {"the Windows key gives no keystroke",
       {Down(kVkLeftWindows, 0x5B, 0, kEnhancedKey)},
       {},
       0,
       0},
      {"the locks found on at start, then a lowercase key under Caps Lock and Shift",
       {Down('A', 0x1E, u'a', kCapsLockOn | kNumLockOn | kShiftPressed)},
       {{'a', 0x1E}},
       0x62,
       0,
       kCapsLockOn | kNumLockOn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConsoleKeyboard keys;
    ResetConsoleKeyboard(keys, c.startState);
    for (const ConsoleKeyRecord& record : c.records) TakeConsoleKey(keys, record);
    std::vector<Typed> typed;
    for (const platform::KeyStroke& k : keys.typed.keys) typed.push_back({k.character, k.scanCode});
    EXPECT_EQ(typed, c.typed) << Describe(typed);
    EXPECT_EQ(keys.keyboard.held.flags, c.flags);
    EXPECT_EQ(keys.keyboard.held.extendedFlags, c.extendedFlags);
  }
}

// What the help viewer polls: keys pressed since the last poll count even
// when let go, and the data port's byte names the last key.
TEST(ConsoleKeys, TheShiftStateKeepsPressesUntilItIsTaken) {
  ConsoleKeyboard keys;
  ResetConsoleKeyboard(keys, 0);
  TakeConsoleKey(keys, Down(kVkShift, 0x36, 0, kShiftPressed));
  TakeConsoleKey(keys, Up(kVkShift, 0x36));
  platform::ShiftState s = platform::TakeShiftState(keys.keyboard);
  EXPECT_EQ(s.flags & platform::kShiftRightShift, platform::kShiftRightShift);
  EXPECT_EQ(platform::TakeShiftState(keys.keyboard).flags & platform::kShiftRightShift, 0);

  TakeConsoleKey(keys, Down(kVkLeftWindows, 0x5B, 0, kEnhancedKey));
  s = platform::TakeShiftState(keys.keyboard);
  EXPECT_EQ(s.lastScanByte, 0x5B);
  TakeConsoleKey(keys, Up(kVkLeftWindows, 0x5B, 0, kEnhancedKey));
  EXPECT_EQ(platform::TakeShiftState(keys.keyboard).lastScanByte, 0x5B | 0x80);
}

}  // namespace
}  // namespace logarix::windows
