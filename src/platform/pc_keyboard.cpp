#include "platform/pc_keyboard.h"

#include <array>
#include <string_view>

#include "platform/keys.h"

namespace logarix::platform {
namespace {

// A keystroke as the BIOS stores it: scan code in the high byte, character
// in the low; 0 where the BIOS makes none.
using Word = std::uint16_t;

constexpr KeyStroke StrokeOf(Word word) {
  return {static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8)};
}

enum class Kind : std::uint8_t {
  Plain,
  Letter,  // Caps Lock reverses Shift
  Keypad,  // Num Lock reverses Shift; with Alt, a digit of a character code
};

struct BiosRow {
  Word plain = 0, shift = 0, ctrl = 0, alt = 0;
  Kind kind = Kind::Plain;
  int digit = -1;  // the keypad digit
};

struct MainKey {
  std::uint8_t scan;
  BiosRow row;
};

// The keys without the E0h prefix that are not letters, as the enhanced
// keyboard's BIOS translates them alone and with Shift, Ctrl and Alt.
// clang-format off
constexpr MainKey kMainKeys[] = {
    {0x01, {0x011B, 0x011B, 0x011B, 0x0100}},  // Esc
    {0x02, {0x0231, 0x0221, 0,      0x7800}},  // 1 !
    {0x03, {0x0332, 0x0340, 0x0300, 0x7900}},  // 2 @
    {0x04, {0x0433, 0x0423, 0,      0x7A00}},  // 3 #
    {0x05, {0x0534, 0x0524, 0,      0x7B00}},  // 4 $
    {0x06, {0x0635, 0x0625, 0,      0x7C00}},  // 5 %
    {0x07, {0x0736, 0x075E, 0x071E, 0x7D00}},  // 6 ^
    {0x08, {0x0837, 0x0826, 0,      0x7E00}},  // 7 &
    {0x09, {0x0938, 0x092A, 0,      0x7F00}},  // 8 *
    {0x0A, {0x0A39, 0x0A28, 0,      0x8000}},  // 9 (
    {0x0B, {0x0B30, 0x0B29, 0,      0x8100}},  // 0 )
    {0x0C, {0x0C2D, 0x0C5F, 0x0C1F, 0x8200}},  // - _
    {0x0D, {0x0D3D, 0x0D2B, 0,      0x8300}},  // = +
    {0x0E, {0x0E08, 0x0E08, 0x0E7F, 0x0E00}},  // Backspace
    {0x0F, {0x0F09, 0x0F00, 0x9400, 0xA500}},  // Tab
    {0x1A, {0x1A5B, 0x1A7B, 0x1A1B, 0x1A00}},  // [ {
    {0x1B, {0x1B5D, 0x1B7D, 0x1B1D, 0x1B00}},  // ] }
    {0x1C, {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00}},  // Enter
    {0x27, {0x273B, 0x273A, 0,      0x2700}},  // ; :
    {0x28, {0x2827, 0x2822, 0,      0x2800}},  // ' "
    {0x29, {0x2960, 0x297E, 0,      0x2900}},  // ` ~
    {0x2B, {0x2B5C, 0x2B7C, 0x2B1C, 0x2B00}},  // \ |
    {0x33, {0x332C, 0x333C, 0,      0x3300}},  // , <
    {0x34, {0x342E, 0x343E, 0,      0x3400}},  // . >
    {0x35, {0x352F, 0x353F, 0,      0x3500}},  // / ?
    {0x37, {0x372A, 0x372A, 0x9600, 0x3700}},  // keypad *
    {0x39, {0x3920, 0x3920, 0x3920, 0x3920}},  // Space
    {0x47, {0x4700, 0x4737, 0x7700, 0, Kind::Keypad, 7}},
    {0x48, {0x4800, 0x4838, 0x8D00, 0, Kind::Keypad, 8}},
    {0x49, {0x4900, 0x4939, 0x8400, 0, Kind::Keypad, 9}},
    {0x4A, {0x4A2D, 0x4A2D, 0x8E00, 0x4A00}},  // keypad -
    {0x4B, {0x4B00, 0x4B34, 0x7300, 0, Kind::Keypad, 4}},
    {0x4C, {0x4C00, 0x4C35, 0x8F00, 0, Kind::Keypad, 5}},
    {0x4D, {0x4D00, 0x4D36, 0x7400, 0, Kind::Keypad, 6}},
    {0x4E, {0x4E2B, 0x4E2B, 0x9000, 0x4E00}},  // keypad +
    {0x4F, {0x4F00, 0x4F31, 0x7500, 0, Kind::Keypad, 1}},
    {0x50, {0x5000, 0x5032, 0x9100, 0, Kind::Keypad, 2}},
    {0x51, {0x5100, 0x5133, 0x7600, 0, Kind::Keypad, 3}},
    {0x52, {0x5200, 0x5230, 0x9200, 0, Kind::Keypad, 0}},
    {0x53, {0x5300, 0x532E, 0x9300, 0, Kind::Keypad}},
    {0x56, {0x565C, 0x567C, 0,      0}},       // the 102nd key, \ |
    {0x57, {0x8500, 0x8700, 0x8900, 0x8B00}},  // F11
    {0x58, {0x8600, 0x8800, 0x8A00, 0x8C00}},  // F12
};

// The keys after an E0h prefix that give keystrokes.
constexpr MainKey kExtendedKeys[] = {
    {0x1C, {0xE00D, 0xE00D, 0xE00A, 0xA600}},  // keypad Enter
    {0x35, {0xE02F, 0xE02F, 0x9500, 0xA400}},  // keypad /
    {0x47, {0x47E0, 0x47E0, 0x77E0, 0x9700}},  // Home
    {0x48, {0x48E0, 0x48E0, 0x8DE0, 0x9800}},  // Up
    {0x49, {0x49E0, 0x49E0, 0x84E0, 0x9900}},  // Page Up
    {0x4B, {0x4BE0, 0x4BE0, 0x73E0, 0x9B00}},  // Left
    {0x4D, {0x4DE0, 0x4DE0, 0x74E0, 0x9D00}},  // Right
    {0x4F, {0x4FE0, 0x4FE0, 0x75E0, 0x9F00}},  // End
    {0x50, {0x50E0, 0x50E0, 0x91E0, 0xA000}},  // Down
    {0x51, {0x51E0, 0x51E0, 0x76E0, 0xA100}},  // Page Down
    {0x52, {0x52E0, 0x52E0, 0x92E0, 0xA200}},  // Insert
    {0x53, {0x53E0, 0x53E0, 0x93E0, 0xA300}},  // Delete
};
// clang-format on

// The letter keys, row by row from their first make code.
constexpr std::string_view kLetterRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
constexpr std::uint8_t kLetterRowFirst[] = {0x10, 0x1E, 0x2C};

constexpr int kFunctionKeys = 10;  // F1-F10; F11 and F12 came later, elsewhere
constexpr Word kShiftF1 = 0x5400, kCtrlF1 = 0x5E00, kAltF1 = 0x6800;

constexpr int kMakeCodes = 0x80;
using RowTable = std::array<BiosRow, kMakeCodes>;

constexpr RowTable kMainRows = [] {
  RowTable rows{};
  for (const MainKey& key : kMainKeys) rows[key.scan] = key.row;
  for (int r = 0; r < 3; ++r) {
    for (std::size_t i = 0; i < kLetterRows[r].size(); ++i) {
      const Word scan = static_cast<Word>(kLetterRowFirst[r] + i) << 8;
      const Word lower = static_cast<Word>(kLetterRows[r][i]);
      rows[kLetterRowFirst[r] + i] = {static_cast<Word>(scan | lower),
                                      static_cast<Word>(scan | (lower - 0x20)),
                                      static_cast<Word>(scan | (lower - 0x60)), scan, Kind::Letter};
    }
  }
  for (int n = 0; n < kFunctionKeys; ++n) {
    const Word plain = static_cast<Word>((kScanF1 + n) << 8);
    rows[kScanF1 + n] = {plain, static_cast<Word>(kShiftF1 + (n << 8)),
                         static_cast<Word>(kCtrlF1 + (n << 8)),
                         static_cast<Word>(kAltF1 + (n << 8))};
  }
  return rows;
}();

constexpr RowTable kExtendedRows = [] {
  RowTable rows{};
  for (const MainKey& key : kExtendedKeys) rows[key.scan] = key.row;
  return rows;
}();

// What a shift or lock key does while held: bits of the first shift byte,
// of the extended byte, and the toggle it flips when pressed.
struct ShiftKey {
  PcKey key;
  std::uint8_t flags = 0;
  std::uint8_t extendedFlags = 0;
  std::uint8_t toggle = 0;
};
constexpr ShiftKey kShiftKeys[] = {
    {kPcRightShift, kShiftRightShift},
    {kPcLeftShift, kShiftLeftShift},
    {kPcLeftCtrl, 0, kExtLeftCtrl},
    {kPcRightCtrl, 0, kExtRightCtrl},
    {kPcLeftAlt, 0, kExtLeftAlt},
    {kPcRightAlt, 0, kExtRightAlt},
    {kPcScrollLock, 0, kExtScrollLock, kShiftScrollLock},
    {kPcNumLock, 0, kExtNumLock, kShiftNumLock},
    {kPcCapsLock, 0, kExtCapsLock, kShiftCapsLock},
    {kPcSysRq, 0, kExtSysRq},
};

const ShiftKey* FindShiftKey(PcKey key) {
  for (const ShiftKey& s : kShiftKeys)
    if (s.key == key) return &s;
  return nullptr;
}

const BiosRow* FindRow(PcKey key) {
  if (key.scan >= kMakeCodes) return nullptr;
  const BiosRow& row = key.extended ? kExtendedRows[key.scan] : kMainRows[key.scan];
  return row.plain != 0 ? &row : nullptr;
}

// Ctrl and Alt in the first byte stand for either key of the pair.
void DeriveCtrlAlt(ShiftState& s) {
  s.flags &= static_cast<std::uint8_t>(~(kShiftCtrl | kShiftAlt));
  if (s.extendedFlags & (kExtLeftCtrl | kExtRightCtrl)) s.flags |= kShiftCtrl;
  if (s.extendedFlags & (kExtLeftAlt | kExtRightAlt)) s.flags |= kShiftAlt;
}

bool Held(const PcKeyboard& k, std::uint8_t flag) {
  return (k.held.flags & flag) != 0;
}

Word WordFor(const PcKeyboard& k, const BiosRow& row) {
  if (Held(k, kShiftAlt)) return row.alt;
  if (Held(k, kShiftCtrl)) return row.ctrl;
  bool shifted = Held(k, kShiftLeftShift | kShiftRightShift);
  if (row.kind == Kind::Letter && Held(k, kShiftCapsLock)) shifted = !shifted;
  if (row.kind == Kind::Keypad && Held(k, kShiftNumLock)) shifted = !shifted;
  return shifted ? row.shift : row.plain;
}

constexpr std::uint8_t kReleaseBit = 0x80;
constexpr int kCharacterCodes = 256;
constexpr int kDecimal = 10;

}  // namespace

std::optional<KeyStroke> PressPcKey(PcKeyboard& k, PcKey key, bool repeat) {
  k.held.lastScanByte = key.scan;
  k.latched.lastScanByte = key.scan;
  if (const ShiftKey* s = FindShiftKey(key)) {
    if (repeat) return std::nullopt;  // the BIOS flips a lock once a press
    k.held.flags = static_cast<std::uint8_t>((k.held.flags | s->flags) ^ s->toggle);
    k.held.extendedFlags |= s->extendedFlags;
    if (s->extendedFlags & (kExtLeftAlt | kExtRightAlt)) k.altKeypadCode = -1;
    DeriveCtrlAlt(k.held);
    k.latched.flags |= s->flags | (k.held.flags & (kShiftCtrl | kShiftAlt));
    k.latched.extendedFlags |= s->extendedFlags;
    return std::nullopt;
  }
  const BiosRow* row = FindRow(key);
  if (row == nullptr) return std::nullopt;
  if (Held(k, kShiftAlt) && row->digit >= 0) {
    k.altKeypadCode =
        ((k.altKeypadCode < 0 ? 0 : k.altKeypadCode) * kDecimal + row->digit) % kCharacterCodes;
    return std::nullopt;
  }
  const Word word = WordFor(k, *row);
  if (word == 0) return std::nullopt;
  const KeyStroke stroke = StrokeOf(word);
  if (stroke.scanCode == kScanInsert && IsExtended(stroke.character) && !repeat)
    k.held.flags ^= kShiftInsert;
  return stroke;
}

std::optional<KeyStroke> ReleasePcKey(PcKeyboard& k, PcKey key) {
  k.held.lastScanByte = static_cast<std::uint8_t>(key.scan | kReleaseBit);
  const ShiftKey* s = FindShiftKey(key);
  if (s == nullptr) return std::nullopt;
  k.held.flags &= static_cast<std::uint8_t>(~s->flags);
  k.held.extendedFlags &= static_cast<std::uint8_t>(~s->extendedFlags);
  DeriveCtrlAlt(k.held);
  if (!(s->extendedFlags & (kExtLeftAlt | kExtRightAlt)) || Held(k, kShiftAlt)) return std::nullopt;
  const int code = k.altKeypadCode;
  k.altKeypadCode = -1;
  if (code <= 0) return std::nullopt;
  return KeyStroke{static_cast<std::uint8_t>(code), 0};
}

bool TypesText(const PcKeyboard& k, PcKey key) {
  const BiosRow* row = FindRow(key);
  if (row == nullptr || Held(k, kShiftCtrl | kShiftAlt)) return false;
  const KeyStroke stroke = StrokeOf(WordFor(k, *row));
  return stroke.character >= 0x20 && stroke.character < 0x7F;
}

ShiftState TakeShiftState(PcKeyboard& k) {
  ShiftState s = k.held;
  s.flags |= k.latched.flags;
  s.extendedFlags |= k.latched.extendedFlags;
  if (k.latched.lastScanByte != 0) s.lastScanByte = k.latched.lastScanByte;
  k.latched = {};
  return s;
}

void ForgetPresses(PcKeyboard& k) {
  k.latched = {};
}

void TypeAheadKey(TypeAhead& buffer, KeyStroke key) {
  constexpr std::size_t kCapacity = 256;
  if (buffer.keys.size() < kCapacity) buffer.keys.push_back(key);
}

std::optional<KeyStroke> TakeTypedKey(PcKeyboard& k, TypeAhead& buffer) {
  if (buffer.keys.empty()) return std::nullopt;
  ForgetPresses(k);
  const KeyStroke key = buffer.keys.front();
  buffer.keys.pop_front();
  return key;
}

void ResetPcKeyboard(PcKeyboard& k, bool capsLock, bool numLock, bool scrollLock) {
  k = {};
  if (capsLock) k.held.flags |= kShiftCapsLock;
  if (numLock) k.held.flags |= kShiftNumLock;
  if (scrollLock) k.held.flags |= kShiftScrollLock;
}

namespace {

struct UsageKey {
  unsigned usage;
  PcKey key;
};
// USB HID usages (keyboard page) of the keys that are not letters or digits.
// clang-format off
constexpr UsageKey kUsageKeys[] = {
    {0x28, {0x1C}},       {0x29, {0x01}},       {0x2A, {0x0E}},       {0x2B, {0x0F}},
    {0x2C, {0x39}},       {0x2D, {0x0C}},       {0x2E, {0x0D}},       {0x2F, {0x1A}},
    {0x30, {0x1B}},       {0x31, {0x2B}},       {0x32, {0x2B}},       {0x33, {0x27}},
    {0x34, {0x28}},       {0x35, {0x29}},       {0x36, {0x33}},       {0x37, {0x34}},
    {0x38, {0x35}},       {0x39, kPcCapsLock},  {0x44, {0x57}},       {0x45, {0x58}},
    {0x46, {0x37, true}}, {0x47, kPcScrollLock}, {0x49, {0x52, true}}, {0x4A, {0x47, true}},
    {0x4B, {0x49, true}}, {0x4C, {0x53, true}}, {0x4D, {0x4F, true}}, {0x4E, {0x51, true}},
    {0x4F, {0x4D, true}}, {0x50, {0x4B, true}}, {0x51, {0x50, true}}, {0x52, {0x48, true}},
    {0x53, kPcNumLock},   {0x54, {0x35, true}}, {0x55, {0x37}},       {0x56, {0x4A}},
    {0x57, {0x4E}},       {0x58, {0x1C, true}}, {0x59, {0x4F}},       {0x5A, {0x50}},
    {0x5B, {0x51}},       {0x5C, {0x4B}},       {0x5D, {0x4C}},       {0x5E, {0x4D}},
    {0x5F, {0x47}},       {0x60, {0x48}},       {0x61, {0x49}},       {0x62, {0x52}},
    {0x63, {0x53}},       {0x64, {0x56}},       {0x65, {0x5D, true}}, {0x9A, kPcSysRq},
    {0xE0, kPcLeftCtrl},  {0xE1, kPcLeftShift}, {0xE2, kPcLeftAlt},   {0xE3, {0x5B, true}},
    {0xE4, kPcRightCtrl}, {0xE5, kPcRightShift}, {0xE6, kPcRightAlt}, {0xE7, {0x5C, true}},
};
// clang-format on

constexpr unsigned kUsageA = 0x04, kUsageZ = 0x1D, kUsage1 = 0x1E, kUsage0 = 0x27;
constexpr unsigned kUsageF1 = 0x3A, kUsageF10 = 0x43;
constexpr std::uint8_t kScan1 = 0x02;

// The make code of each letter, a to z.
constexpr std::array<std::uint8_t, 26> kLetterScans = [] {
  std::array<std::uint8_t, 26> scans{};
  for (int r = 0; r < 3; ++r)
    for (std::size_t i = 0; i < kLetterRows[r].size(); ++i)
      scans[kLetterRows[r][i] - 'a'] = static_cast<std::uint8_t>(kLetterRowFirst[r] + i);
  return scans;
}();

}  // namespace

std::optional<PcKey> PcKeyOfUsage(unsigned usage) {
  if (usage >= kUsageA && usage <= kUsageZ) return PcKey{kLetterScans[usage - kUsageA]};
  if (usage >= kUsage1 && usage <= kUsage0)
    return PcKey{static_cast<std::uint8_t>(kScan1 + usage - kUsage1)};
  if (usage >= kUsageF1 && usage <= kUsageF10)
    return PcKey{static_cast<std::uint8_t>(kScanF1 + usage - kUsageF1)};
  for (const UsageKey& u : kUsageKeys)
    if (u.usage == usage) return u.key;
  return std::nullopt;
}

}  // namespace logarix::platform
