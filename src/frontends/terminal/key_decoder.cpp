#include "frontends/terminal/key_decoder.h"

#include <iterator>
#include <optional>
#include <string_view>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace logarix::terminal {
namespace {

// Bytes from the terminal that mean something by themselves.
constexpr std::uint8_t kByteCtrlC = 0x03;
constexpr std::uint8_t kByteBell = 0x07;  // also ends an OSC string
constexpr std::uint8_t kByteBackspace = 0x08;
constexpr std::uint8_t kByteTab = 0x09;
constexpr std::uint8_t kByteLineFeed = 0x0A;
constexpr std::uint8_t kByteReturn = 0x0D;
constexpr std::uint8_t kByteCtrlZ = 0x1A;
constexpr std::uint8_t kByteEsc = 0x1B;
constexpr std::uint8_t kByteDelete = 0x7F;

// The bytes that introduce a sequence after ESC, and that end a string
// after ESC (ST).
constexpr std::uint8_t kCsiOpen = '[';
constexpr std::uint8_t kSs3Open = 'O';
constexpr std::uint8_t kOscOpen = ']';
constexpr std::uint8_t kDcsOpen = 'P';
constexpr std::uint8_t kStringTerminator = '\\';

// The classes of bytes that the decoder's transitions tell apart: ECMA-48's
// columns of a control sequence, and UTF-8's kinds of byte.
enum class ByteClass : std::uint8_t {
  Esc,           // 1Bh
  Control,       // the other C0 controls, and DEL
  Intermediate,  // 20h-2Fh
  Parameter,     // 30h-3Fh: digits and : ; < = > ?
  CsiOpen,       // [
  Ss3Open,       // O
  OscOpen,       // ]
  DcsOpen,       // P
  Final,         // the other bytes from 40h to 7Eh
  Continuation,  // 80h-BFh: inside a UTF-8 character
  Utf8Lead,      // C2h-F4h: the first byte of a UTF-8 character
  Invalid,       // C0h, C1h, F5h-FFh: never in UTF-8
};
constexpr int kByteClasses = static_cast<int>(ByteClass::Invalid) + 1;

constexpr ByteClass Classify(std::uint8_t b) {
  if (b == kByteEsc) return ByteClass::Esc;
  if (b < 0x20 || b == kByteDelete) return ByteClass::Control;
  if (b < 0x30) return ByteClass::Intermediate;
  if (b < 0x40) return ByteClass::Parameter;
  if (b == kCsiOpen) return ByteClass::CsiOpen;
  if (b == kSs3Open) return ByteClass::Ss3Open;
  if (b == kOscOpen) return ByteClass::OscOpen;
  if (b == kDcsOpen) return ByteClass::DcsOpen;
  if (b < 0x80) return ByteClass::Final;
  if (b < 0xC0) return ByteClass::Continuation;
  if (b >= 0xC2 && b <= 0xF4) return ByteClass::Utf8Lead;
  return ByteClass::Invalid;
}

// The keys that arrive as sequences or control bytes.
// clang-format off
enum class Key : std::uint8_t {
  Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Esc, Enter, Tab, Backspace,
};
// clang-format on

// What the enhanced-keyboard BIOS reports for each, alone and with Shift,
// Ctrl or Alt (Alt wins over Ctrl, Ctrl over Shift).
struct BiosKey {
  platform::KeyStroke plain, shift, ctrl, alt;
};
constexpr platform::KeyStroke Grey(std::uint8_t scan) {
  return {platform::kCharGreyExtended, scan};
}
constexpr platform::KeyStroke Ext(std::uint8_t scan) {
  return {platform::kCharExtended, scan};
}
constexpr BiosKey FKey(int n) {  // F1..F10
  const auto i = static_cast<std::uint8_t>(n - 1);
  return {Ext(platform::kScanF1 + i), Ext(platform::kScanShiftF1 + i),
          Ext(platform::kScanCtrlF1 + i), Ext(platform::kScanAltF1 + i)};
}
// clang-format off
constexpr BiosKey kBiosKeys[] = {
    {Grey(platform::kScanUp),       Grey(platform::kScanUp),       Grey(platform::kScanCtrlUp),            Ext(platform::kScanAltUp)},
    {Grey(platform::kScanDown),     Grey(platform::kScanDown),     Grey(platform::kScanCtrlDown),          Ext(platform::kScanAltDown)},
    {Grey(platform::kScanLeft),     Grey(platform::kScanLeft),     Grey(platform::kScanCtrlLeft),          Ext(platform::kScanAltLeft)},
    {Grey(platform::kScanRight),    Grey(platform::kScanRight),    Grey(platform::kScanCtrlRight),         Ext(platform::kScanAltRight)},
    {Grey(platform::kScanHome),     Grey(platform::kScanHome),     Grey(platform::kScanCtrlHome),          Ext(platform::kScanAltHome)},
    {Grey(platform::kScanEnd),      Grey(platform::kScanEnd),      Grey(platform::kScanCtrlEnd),           Ext(platform::kScanAltEnd)},
    {Grey(platform::kScanPageUp),   Grey(platform::kScanPageUp),   Grey(platform::kScanCtrlPageUp),        Ext(platform::kScanAltPageUp)},
    {Grey(platform::kScanPageDown), Grey(platform::kScanPageDown), Grey(platform::kScanCtrlPageDown),      Ext(platform::kScanAltPageDown)},
    {Grey(platform::kScanInsert),   Grey(platform::kScanInsert),   Grey(platform::kScanCtrlInsert),        Ext(platform::kScanAltInsert)},
    {Grey(platform::kScanDelete),   Grey(platform::kScanDelete),   Grey(platform::kScanCtrlDelete),        Ext(platform::kScanAltDelete)},
    FKey(1), FKey(2), FKey(3), FKey(4), FKey(5), FKey(6), FKey(7), FKey(8), FKey(9), FKey(10),
    {Ext(platform::kScanF11),       Ext(platform::kScanShiftF11),  Ext(platform::kScanCtrlF11),            Ext(platform::kScanAltF11)},
    {Ext(platform::kScanF12),       Ext(platform::kScanShiftF12),  Ext(platform::kScanCtrlF12),            Ext(platform::kScanAltF12)},
    {platform::kKeyEsc,             platform::kKeyEsc,             platform::kKeyEsc,                      Ext(platform::kScanEsc)},
    {platform::kKeyEnter,           platform::kKeyEnter,           {platform::kCharLineFeed, platform::kScanEnter},  Ext(platform::kScanEnter)},
    {platform::kKeyTab,             Ext(platform::kScanTab),       Ext(platform::kScanCtrlTab),            Ext(platform::kScanAltTab)},
    {platform::kKeyBackspace,       platform::kKeyBackspace,       {platform::kCharDelete, platform::kScanBackspace}, Ext(platform::kScanBackspace)},
};
// clang-format on
static_assert(std::size(kBiosKeys) == static_cast<std::size_t>(Key::Backspace) + 1,
              "one row per key, in the order of Key");

// Modifier bits as xterm and kitty send them (the parameter minus one).
constexpr int kModShift = 1, kModAlt = 2, kModCtrl = 4, kModSuper = 8, kModHyper = 16,
              kModMeta = 32, kModCapsLock = 64;
constexpr int kModPressed = kModShift | kModAlt | kModCtrl | kModSuper | kModHyper | kModMeta;

enum class Intro : std::uint8_t {
  Csi,           // ESC [
  Ss3,           // ESC O
  LinuxConsole,  // ESC [ [
};

// The canonical table: every unmodified form a terminal sends, and which
// terminals send it. Modified forms (xterm's ;m parameter, rxvt's $ ^ @
// finals) are decoded onto these rows. number 0 stands for no number, or 1.
struct SequenceRow {
  Intro intro;
  std::uint16_t number;
  char final;
  Key key;
  std::uint8_t modifiers;
};
// clang-format off
constexpr SequenceRow kSequences[] = {
    {Intro::Csi,  0, 'A', Key::Up,       0},          // every terminal
    {Intro::Csi,  0, 'B', Key::Down,     0},
    {Intro::Csi,  0, 'C', Key::Right,    0},
    {Intro::Csi,  0, 'D', Key::Left,     0},
    {Intro::Csi,  0, 'H', Key::Home,     0},          // xterm, VTE, kitty
    {Intro::Csi,  0, 'F', Key::End,      0},          // xterm, VTE, kitty
    {Intro::Csi,  0, 'P', Key::F1,       0},          // kitty, and xterm's modified F1-F4 (st: Delete)
    {Intro::Csi,  0, 'Q', Key::F2,       0},          // kitty, xterm modified
    {Intro::Csi,  0, 'R', Key::F3,       0},          // xterm modified; plain is a position report
    {Intro::Csi,  0, 'S', Key::F4,       0},          // kitty, xterm modified
    {Intro::Csi,  0, 'Z', Key::Tab,      kModShift},  // all but the Linux console
    {Intro::Csi,  0, 'a', Key::Up,       kModShift},  // rxvt
    {Intro::Csi,  0, 'b', Key::Down,     kModShift},  // rxvt
    {Intro::Csi,  0, 'c', Key::Right,    kModShift},  // rxvt
    {Intro::Csi,  0, 'd', Key::Left,     kModShift},  // rxvt
    {Intro::Csi,  1, '~', Key::Home,     0},          // tmux, screen, the Linux console
    {Intro::Csi,  2, '~', Key::Insert,   0},          // every terminal
    {Intro::Csi,  3, '~', Key::Delete,   0},          // every terminal
    {Intro::Csi,  4, '~', Key::End,      0},          // tmux, screen, the Linux console
    {Intro::Csi,  5, '~', Key::PageUp,   0},          // every terminal
    {Intro::Csi,  6, '~', Key::PageDown, 0},          // every terminal
    {Intro::Csi,  7, '~', Key::Home,     0},          // rxvt
    {Intro::Csi,  8, '~', Key::End,      0},          // rxvt
    {Intro::Csi, 11, '~', Key::F1,       0},          // rxvt and older xterm
    {Intro::Csi, 12, '~', Key::F2,       0},          // rxvt and older xterm
    {Intro::Csi, 13, '~', Key::F3,       0},          // rxvt, older xterm, kitty
    {Intro::Csi, 14, '~', Key::F4,       0},          // rxvt and older xterm
    {Intro::Csi, 15, '~', Key::F5,       0},          // all but the Linux console
    {Intro::Csi, 17, '~', Key::F6,       0},          // every terminal, F6-F12
    {Intro::Csi, 18, '~', Key::F7,       0},
    {Intro::Csi, 19, '~', Key::F8,       0},
    {Intro::Csi, 20, '~', Key::F9,       0},
    {Intro::Csi, 21, '~', Key::F10,      0},
    {Intro::Csi, 23, '~', Key::F11,      0},
    {Intro::Csi, 24, '~', Key::F12,      0},
    {Intro::Csi,  4, 'h', Key::Insert,   0},          // st, outside keypad application mode
    // Application cursor and keypad modes.
    {Intro::Ss3,  0, 'A', Key::Up,       0},          // xterm, VTE, kitty, tmux, screen
    {Intro::Ss3,  0, 'B', Key::Down,     0},
    {Intro::Ss3,  0, 'C', Key::Right,    0},
    {Intro::Ss3,  0, 'D', Key::Left,     0},
    {Intro::Ss3,  0, 'H', Key::Home,     0},          // xterm, VTE, kitty
    {Intro::Ss3,  0, 'F', Key::End,      0},          // xterm, VTE, kitty
    {Intro::Ss3,  0, 'M', Key::Enter,    0},          // xterm, VTE, rxvt: keypad Enter
    {Intro::Ss3,  0, 'P', Key::F1,       0},          // xterm, VTE, kitty, tmux, screen
    {Intro::Ss3,  0, 'Q', Key::F2,       0},
    {Intro::Ss3,  0, 'R', Key::F3,       0},
    {Intro::Ss3,  0, 'S', Key::F4,       0},
    {Intro::Ss3,  0, 'a', Key::Up,       kModCtrl},   // rxvt
    {Intro::Ss3,  0, 'b', Key::Down,     kModCtrl},   // rxvt
    {Intro::Ss3,  0, 'c', Key::Right,    kModCtrl},   // rxvt
    {Intro::Ss3,  0, 'd', Key::Left,     kModCtrl},   // rxvt
    {Intro::LinuxConsole, 0, 'A', Key::F1, 0},        // the Linux console, F1-F5
    {Intro::LinuxConsole, 0, 'B', Key::F2, 0},
    {Intro::LinuxConsole, 0, 'C', Key::F3, 0},
    {Intro::LinuxConsole, 0, 'D', Key::F4, 0},
    {Intro::LinuxConsole, 0, 'E', Key::F5, 0},
};
// clang-format on

// Control bytes that are keys by themselves (Ctrl-C and Ctrl-Z aside).
struct ControlByte {
  std::uint8_t byte;
  Key key;
};
constexpr ControlByte kControlBytes[] = {
    {kByteDelete, Key::Backspace},     // most terminals
    {kByteBackspace, Key::Backspace},  // some terminals, and Ctrl-H
    {kByteTab, Key::Tab},
    {kByteReturn, Key::Enter},
    {kByteLineFeed, Key::Enter},  // Ctrl-J, and lines from a pipe
};

// Kitty protocol key codes of the keys that give no text.
constexpr int kKittyCapsLock = 57358, kKittyScrollLock = 57359, kKittyNumLock = 57360,
              kKittyMenu = 57363, kKittyLeftShift = 57441, kKittyLeftCtrl = 57442,
              kKittyLeftAlt = 57443, kKittyLeftSuper = 57444, kKittyRightShift = 57447,
              kKittyRightCtrl = 57448, kKittyRightAlt = 57449, kKittyRightSuper = 57450,
              kKittyIsoLevel3Shift = 57453;
// ... and of the keypad's keys, in the protocol's order.
constexpr int kKittyKeypad0 = 57399, kKittyKeypadDecimal = 57409, kKittyKeypadDivide = 57410,
              kKittyKeypadMultiply = 57411, kKittyKeypadSubtract = 57412, kKittyKeypadAdd = 57413,
              kKittyKeypadEnter = 57414, kKittyKeypadLeft = 57417, kKittyKeypadRight = 57418,
              kKittyKeypadUp = 57419, kKittyKeypadDown = 57420, kKittyKeypadPageUp = 57421,
              kKittyKeypadPageDown = 57422, kKittyKeypadHome = 57423, kKittyKeypadEnd = 57424,
              kKittyKeypadInsert = 57425, kKittyKeypadDelete = 57426;

// Kitty protocol: keys that give no text, and their place in the shift
// state while held.
struct HeldKey {
  int code;
  platform::ShiftState state;
};
// clang-format off
constexpr HeldKey kHeldKeys[] = {
    {kKittyLeftShift,      {platform::kShiftLeftShift,  0,                0}},
    {kKittyLeftCtrl,       {platform::kShiftCtrl,       platform::kExtLeftCtrl,     0}},
    {kKittyLeftAlt,        {platform::kShiftAlt,        platform::kExtLeftAlt,      0}},
    {kKittyLeftSuper,      {0,                0,                platform::kScanLeftWindows}},
    {kKittyRightShift,     {platform::kShiftRightShift, 0,                0}},
    {kKittyRightCtrl,      {platform::kShiftCtrl,       platform::kExtRightCtrl,    0}},
    {kKittyRightAlt,       {platform::kShiftAlt,        platform::kExtRightAlt,     0}},
    {kKittyRightSuper,     {0,                0,                platform::kScanRightWindows}},
    {kKittyIsoLevel3Shift, {platform::kShiftAlt,        platform::kExtRightAlt,     0}},  // AltGr, the right Alt key
    {kKittyCapsLock,       {platform::kShiftCapsLock,   platform::kExtCapsLock,     0}},
    {kKittyScrollLock,     {platform::kShiftScrollLock, platform::kExtScrollLock,   0}},
    {kKittyNumLock,        {platform::kShiftNumLock,    platform::kExtNumLock,      0}},
    {kKittyMenu,           {0,                0,                platform::kScanMenu}},
};
// clang-format on

// Kitty protocol: the keypad, as the BIOS reports its keys. Its digits are
// the cursor keys, and report their scan codes.
struct KeypadKey {
  int code;
  platform::KeyStroke key;
};
// clang-format off
constexpr KeypadKey kKeypadKeys[] = {
    {kKittyKeypad0 + 0,    {'0', platform::kScanInsert}},
    {kKittyKeypad0 + 1,    {'1', platform::kScanEnd}},
    {kKittyKeypad0 + 2,    {'2', platform::kScanDown}},
    {kKittyKeypad0 + 3,    {'3', platform::kScanPageDown}},
    {kKittyKeypad0 + 4,    {'4', platform::kScanLeft}},
    {kKittyKeypad0 + 5,    {'5', platform::kScanKeypad5}},
    {kKittyKeypad0 + 6,    {'6', platform::kScanRight}},
    {kKittyKeypad0 + 7,    {'7', platform::kScanHome}},
    {kKittyKeypad0 + 8,    {'8', platform::kScanUp}},
    {kKittyKeypad0 + 9,    {'9', platform::kScanPageUp}},
    {kKittyKeypadDecimal,  {'.', platform::kScanDelete}},
    {kKittyKeypadDivide,   {'/', platform::kScanKeypadSlashEnter}},
    {kKittyKeypadMultiply, {'*', platform::kScanKeypadStar}},
    {kKittyKeypadSubtract, {'-', platform::kScanKeypadMinus}},
    {kKittyKeypadAdd,      {'+', platform::kScanKeypadPlus}},
    {kKittyKeypadEnter,    {platform::kCharEnter, platform::kScanKeypadSlashEnter}},
    {kKittyKeypadLeft,     Ext(platform::kScanLeft)},
    {kKittyKeypadRight,    Ext(platform::kScanRight)},
    {kKittyKeypadUp,       Ext(platform::kScanUp)},
    {kKittyKeypadDown,     Ext(platform::kScanDown)},
    {kKittyKeypadPageUp,   Ext(platform::kScanPageUp)},
    {kKittyKeypadPageDown, Ext(platform::kScanPageDown)},
    {kKittyKeypadHome,     Ext(platform::kScanHome)},
    {kKittyKeypadEnd,      Ext(platform::kScanEnd)},
    {kKittyKeypadInsert,   Ext(platform::kScanInsert)},
    {kKittyKeypadDelete,   Ext(platform::kScanDelete)},
};
// clang-format on

// Kitty protocol: functional keys sent as CSI code u; the codes are the
// keys' ASCII bytes.
struct CodedKey {
  int code;
  Key key;
};
constexpr CodedKey kCodedKeys[] = {{kByteEsc, Key::Esc},
                                   {kByteReturn, Key::Enter},
                                   {kByteTab, Key::Tab},
                                   {kByteDelete, Key::Backspace}};

// Kitty protocol event types, and xterm's code for a key sent as
// CSI 27 ; modifiers ; code ~ (modifyOtherKeys).
constexpr int kEventPress = 1, kEventRelease = 3;
constexpr int kModifyOtherKeys = 27;
constexpr char kStDeleteFinal = 'P';

constexpr bool IsDigit(int c) {
  return c >= '0' && c <= '9';
}
// ASCII letters differ in case by this bit.
constexpr int kCaseBit = 0x20;

// The parameters of a CSI or SS3 sequence: up to four ;-separated fields of
// up to four :-separated numbers; -1 where a number is left out.
struct Parameters {
  char marker = 0;        // < = > ? before the numbers
  char intermediate = 0;  // the last byte from 20h to 2Fh
  int fields = 0;
  int values[4][4];

  int at(int field, int part = 0, int absent = -1) const {
    return field < fields && values[field][part] >= 0 ? values[field][part] : absent;
  }
  int modifiers() const { return at(1, 0, 1) - 1; }
  int event() const { return at(1, 1, kEventPress); }
};

Parameters ParseParameters(const std::uint8_t* bytes, int length) {
  Parameters p;
  for (auto& field : p.values)
    for (int& v : field) v = -1;
  int i = 0;
  if (i < length && bytes[i] >= '<' && bytes[i] <= '?') p.marker = static_cast<char>(bytes[i++]);
  int field = 0;
  int part = 0;
  if (i < length) p.fields = 1;
  for (; i < length; ++i) {
    const std::uint8_t b = bytes[i];
    if (IsDigit(b)) {
      if (field < 4 && part < 4) {
        int& v = p.values[field][part];
        v = v < 0 ? b - '0' : (v < 10'000'000 ? v * 10 + (b - '0') : v);
      }
    } else if (b == ';') {
      ++field;
      part = 0;
      if (field < 4) p.fields = field + 1;
    } else if (b == ':') {
      ++part;
    } else if (Classify(b) == ByteClass::Intermediate) {
      p.intermediate = static_cast<char>(b);
    }
  }
  return p;
}

void Push(InputQueue& out, InputKind kind, int value = 0, int detail = 0) {
  InputEvent event;
  event.kind = kind;
  event.value = value;
  event.detail = detail;
  out.push(event);
}

void Emit(InputQueue& out, platform::KeyStroke key) {
  if (key.character == 0 && key.scanCode == 0) return;
  InputEvent event;
  event.key = key;
  out.push(event);
}

void EmitBios(InputQueue& out, Key key, int modifiers) {
  if (modifiers & (kModSuper | kModHyper | kModMeta)) return;
  const BiosKey& b = kBiosKeys[static_cast<int>(key)];
  Emit(out, modifiers & kModAlt     ? b.alt
            : modifiers & kModCtrl  ? b.ctrl
            : modifiers & kModShift ? b.shift
                                    : b.plain);
}

bool IsLetter(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Alt with a letter gives 00h and the letter's scan code; the BIOS gives
// nothing the program uses for Alt with other keys.
void EmitAlt(InputQueue& out, int c) {
  if (IsLetter(c))
    Emit(out, {platform::kCharExtended, platform::PrintableKey(static_cast<char>(c)).scanCode});
}

// A character the terminal sent as text: a key where code page 437 has it
// (a µ key gives the micro sign E6h), else nothing.
void EmitTyped(InputQueue& out, std::optional<char32_t> c) {
  if (!c) return;
  if (const std::optional<platform::KeyStroke> key = platform::TypedKey(*c)) Emit(out, *key);
}

const ControlByte* FindControl(std::uint8_t byte) {
  for (const ControlByte& c : kControlBytes)
    if (c.byte == byte) return &c;
  return nullptr;
}

template <typename Row>
const Row* FindCode(const Row* first, const Row* last, int code) {
  for (; first != last; ++first)
    if (first->code == code) return first;
  return nullptr;
}

void Press(KeyDecoder& d, const platform::ShiftState& s) {
  d.held.flags |= s.flags;
  d.held.extendedFlags |= s.extendedFlags;
  if (s.lastScanByte) d.held.lastScanByte = s.lastScanByte;
  d.latched.flags |= s.flags;
  d.latched.extendedFlags |= s.extendedFlags;
  if (s.lastScanByte) d.latched.lastScanByte = s.lastScanByte;
}

void Release(KeyDecoder& d, const platform::ShiftState& s) {
  d.held.flags &= static_cast<std::uint8_t>(~s.flags);
  d.held.extendedFlags &= static_cast<std::uint8_t>(~s.extendedFlags);
  if (s.lastScanByte && d.held.lastScanByte == s.lastScanByte) d.held.lastScanByte = 0;
}

// A key in the kitty protocol's CSI u form (or xterm's CSI 27;m;code ~).
void DecodeCodedKey(KeyDecoder& d, int code, int shifted, int modifiers, int event, int text,
                    InputQueue& out) {
  if (const HeldKey* held = FindCode(std::begin(kHeldKeys), std::end(kHeldKeys), code)) {
    if (event == kEventRelease) {
      Release(d, held->state);
    } else {
      Press(d, held->state);
    }
    return;
  }
  if (event == kEventRelease) return;
  if (const CodedKey* coded = FindCode(std::begin(kCodedKeys), std::end(kCodedKeys), code)) {
    EmitBios(out, coded->key, modifiers);
    return;
  }
  if (const KeypadKey* pad = FindCode(std::begin(kKeypadKeys), std::end(kKeypadKeys), code)) {
    Emit(out, pad->key);
    return;
  }
  // Other keys, and text keys whose character code page 437 lacks.
  if (code < 0 || !platform::TypedKey(static_cast<char32_t>(code))) return;
  const int pressed = modifiers & kModPressed;
  if (pressed & (kModSuper | kModHyper | kModMeta)) return;
  if (pressed & kModCtrl) {
    if (pressed & kModAlt) return;
    if (code == 'c') Emit(out, platform::kKeyCtrlC);
    if (code == 'z') Push(out, InputKind::Suspend);
    return;
  }
  if (pressed & kModAlt) {
    EmitAlt(out, code);
    return;
  }
  int c = text;
  if (c < 0) {
    c = code;
    if (pressed & kModShift) c = shifted > 0 ? shifted : (c >= 'a' && c <= 'z' ? c ^ kCaseBit : c);
    if ((modifiers & kModCapsLock) && IsLetter(c)) c ^= kCaseBit;
  }
  EmitTyped(out, static_cast<char32_t>(c));
}

void EmitRow(Intro intro, int number, char final, int modifiers, InputQueue& out) {
  for (const SequenceRow& row : kSequences) {
    if (row.intro == intro && row.number == number && row.final == final) {
      EmitBios(out, row.key, row.modifiers | modifiers);
      return;
    }
  }
}

void DecodeCsi(KeyDecoder& d, InputQueue& out) {
  const char final = static_cast<char>(d.pending[d.length - 1]);
  const Parameters p = ParseParameters(&d.pending[2], d.length - 3);
  if (p.marker == '?') {
    if (final == 'u') Push(out, InputKind::KittyFlags, p.at(0, 0, 0));
    if (final == 'c') Push(out, InputKind::DeviceAttributes);
    if (final == 'y' && p.intermediate == '$')
      Push(out, InputKind::ModeReport, p.at(0, 0, 0), p.at(1, 0, 0));
    return;
  }
  if (p.marker == '>') {
    if (final == 'c') Push(out, InputKind::SecondaryAttributes, p.at(0, 0, 0), p.at(1, 0, 0));
    return;
  }
  if (p.marker != 0 || p.intermediate != 0) return;
  if (final == 'u') {
    DecodeCodedKey(d, p.at(0), p.at(0, 1), p.modifiers(), p.event(), p.at(2), out);
    return;
  }
  if (final == '~' && p.at(0) == kModifyOtherKeys && p.fields >= 3) {
    DecodeCodedKey(d, p.at(2), -1, p.modifiers(), kEventPress, -1, out);
    return;
  }
  if (p.event() == kEventRelease) return;
  const int number = p.at(0, 0, 0);
  // st sends Delete as ESC [ P outside keypad application mode; under the
  // kitty protocol that is F1, which xterm sends only with a modifier.
  if (final == kStDeleteFinal && p.fields == 0 && !d.kittyKeys) {
    EmitBios(out, Key::Delete, 0);
    return;
  }
  switch (final) {
    case '~':
      EmitRow(Intro::Csi, number, '~', p.modifiers(), out);
      return;
    case '$':  // rxvt's Shift, Ctrl and Ctrl-Shift forms of the ~ keys
      EmitRow(Intro::Csi, number, '~', kModShift, out);
      return;
    case '^':
      EmitRow(Intro::Csi, number, '~', kModCtrl, out);
      return;
    case '@':
      EmitRow(Intro::Csi, number, '~', kModCtrl | kModShift, out);
      return;
    default:  // no number or 1 is the rows' 0; st's Insert is ESC [ 4 h
      EmitRow(Intro::Csi, number > 1 ? number : 0, final, p.modifiers(), out);
      return;
  }
}

void DecodeSs3(KeyDecoder& d, InputQueue& out) {
  const char final = static_cast<char>(d.pending[d.length - 1]);
  const Parameters p = ParseParameters(&d.pending[2], d.length - 3);
  // Old xterms put the modifier alone before the final: ESC O 2 P.
  const int modifier = p.fields >= 2 ? p.modifiers() : p.at(0, 0, 1) - 1;
  EmitRow(Intro::Ss3, 0, final, modifier, out);
}

// The OSC numbers of the colours asked for at start, and XTVERSION's
// marker at the start of its DCS.
constexpr int kOscPalette = 4;
constexpr int kOscCursorColour = 12;
constexpr std::string_view kVersionIntro = ">|";

int HexDigit(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One channel of an rgb: colour, 1 to 4 hex digits, scaled to 16 bits.
std::optional<std::uint16_t> ParseChannel(std::string_view digits) {
  if (digits.empty() || digits.size() > 4) return std::nullopt;
  unsigned value = 0;
  for (char c : digits) {
    const int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  const unsigned most = (1u << (4 * digits.size())) - 1;
  return static_cast<std::uint16_t>(value * 0xFFFFu / most);
}

// A colour as terminals answer it: rgb:R/G/B.
std::optional<AnsweredColour> ParseRgb(std::string_view text) {
  constexpr std::string_view kPrefix = "rgb:";
  if (!text.starts_with(kPrefix)) return std::nullopt;
  text.remove_prefix(kPrefix.size());
  std::optional<std::uint16_t> channels[3];
  for (int i = 0; i < 3; ++i) {
    const std::size_t slash = i < 2 ? text.find('/') : text.size();
    if (slash == std::string_view::npos) return std::nullopt;
    channels[i] = ParseChannel(text.substr(0, slash));
    if (!channels[i]) return std::nullopt;
    text.remove_prefix(i < 2 ? slash + 1 : slash);
  }
  return AnsweredColour{*channels[0], *channels[1], *channels[2]};
}

// A decimal number up to the next ; (which it takes), or -1.
int TakeNumber(std::string_view& text) {
  const std::size_t end = text.find(';');
  if (end == 0 || end == std::string_view::npos || end > 3) return -1;
  int n = 0;
  for (char c : text.substr(0, end)) {
    if (!IsDigit(c)) return -1;
    n = n * 10 + (c - '0');
  }
  text.remove_prefix(end + 1);
  return n;
}

// OSC 4 and OSC 12 answers: a palette entry's colour, the cursor's.
void DecodeOsc(std::string_view body, InputQueue& out) {
  const int number = TakeNumber(body);
  int entry = 0;
  if (number == kOscPalette) {
    entry = TakeNumber(body);
    if (entry < 0) return;
  } else if (number != kOscCursorColour) {
    return;
  }
  const std::optional<AnsweredColour> rgb = ParseRgb(body);
  if (!rgb) return;
  InputEvent event;
  event.kind = number == kOscPalette ? InputKind::PaletteColour : InputKind::CursorColour;
  event.value = entry;
  event.rgb = *rgb;
  out.push(event);
}

// XTVERSION's answer: the terminal's name and version as text, printable
// ASCII only.
void DecodeDcs(std::string_view body, InputQueue& out) {
  if (!body.starts_with(kVersionIntro)) return;
  body.remove_prefix(kVersionIntro.size());
  InputEvent event;
  event.kind = InputKind::TerminalVersion;
  for (std::size_t i = 0; i < body.size() && i + 1 < event.text.size(); ++i)
    event.text[i] = body[i] >= 0x20 && body[i] < 0x7F ? body[i] : '?';
  out.push(event);
}

// A whole string, from its ESC ] or ESC P to before its terminator; one
// that did not fit is dropped.
void DispatchString(KeyDecoder& d, InputQueue& out) {
  if (!d.overflowed && d.length >= 2) {
    const std::string_view body(reinterpret_cast<const char*>(d.pending.data()) + 2,
                                static_cast<std::size_t>(d.length - 2));
    if (d.pending[1] == kOscOpen) {
      DecodeOsc(body, out);
    } else {
      DecodeDcs(body, out);
    }
  }
  d.length = 0;
  d.overflowed = false;
}

// A byte with the eighth bit set that is no UTF-8 is a key with Meta, as
// some terminals send Alt.
constexpr std::uint8_t kMetaBit = 0x80;

void EmitMeta(InputQueue& out, std::uint8_t byte) {
  EmitAlt(out, byte & ~kMetaBit);
}

// A control byte by itself.
void Execute(std::uint8_t b, InputQueue& out) {
  if (b == kByteCtrlC) {
    Emit(out, platform::kKeyCtrlC);
  } else if (b == kByteCtrlZ) {
    Push(out, InputKind::Suspend);
  } else if (const ControlByte* c = FindControl(b)) {
    EmitBios(out, c->key, 0);
  }
}

// What a byte does in the state it meets. The table gives the state that
// follows; Collect, CsiOpenOrFinal, CollectOrRxvtFinal, Utf8More and the
// string actions choose another where the bytes so far say so.
enum class Action : std::uint8_t {
  Print,               // a printable key
  Execute,             // a control byte: a key, Ctrl-C, Ctrl-Z, or nothing
  Meta,                // Alt with the low seven bits
  Begin,               // ESC or a UTF-8 lead byte: more is to come
  Collect,             // part of the sequence; an overlong one is discarded
  AltPrint,            // after ESC: Alt with a printable key
  AltControl,          // after ESC: Alt with a control key, else as Settle
  CsiOpenOrFinal,      // ESC [ [ begins a Linux console key; a later [ is a final
  CollectOrRxvtFinal,  // rxvt ends its Shift forms with $ after the number
  DispatchCsi,         // the final byte of ESC [ ...
  DispatchSs3,         // the final byte of ESC O ...
  DispatchLinux,       // the final byte of ESC [ [
  Utf8More,            // a continuation; a whole character is typed as its code page 437 code
  CollectString,       // part of a string; after a lone ESC ] or ESC P, late, a key afresh
  StringControl,       // BEL ends an OSC string; another control breaks the string off
  EndString,           // after ESC in a string: ST ends it, anything else ends it and begins anew
  Settle,              // the pending bytes as at the timeout, then the byte afresh
  Abandon,             // the sequence dropped whole, then the byte afresh
  Ignore,              // dropped
};

struct Transition {
  Action action = Action::Ignore;
  DecoderState next = DecoderState::Ground;
};

using ByteClasses = std::uint16_t;  // a set of byte classes, one bit each
template <typename... Class>
constexpr ByteClasses Classes(Class... c) {
  return ((ByteClasses{1} << static_cast<int>(c)) | ...);
}

// One rule: in this state, bytes of these classes do this.
struct Rule {
  DecoderState state;
  ByteClasses classes;
  Transition transition;
};

// The decoder's state machine, in the manner of ECMA-48 parsers: for each
// state, what each class of byte does and where it leads.
constexpr auto kRules = [] {
  using enum ByteClass;
  using enum Action;
  using enum DecoderState;
  constexpr ByteClasses kEvery = (ByteClasses{1} << kByteClasses) - 1;
  constexpr ByteClasses kInSequence = Classes(Intermediate, Parameter);
  constexpr ByteClasses kFinals = Classes(CsiOpen, Ss3Open, OscOpen, DcsOpen, Final);
  constexpr ByteClasses kPrintable = kInSequence | kFinals;
  constexpr ByteClasses kBreaking = kEvery & ~kPrintable;  // no sequence holds them
  // clang-format off
  return std::to_array<Rule>({
      // Between keys: a key by itself, or the start of more.
      {Ground,        Classes(Esc),                      {Begin,              Escape}},
      {Ground,        Classes(Utf8Lead),                 {Begin,              Utf8}},
      {Ground,        Classes(Control),                  {Execute,            Ground}},
      {Ground,        kPrintable,                        {Print,              Ground}},
      {Ground,        Classes(Continuation, Invalid),    {Meta,               Ground}},
      // After ESC: a sequence, Alt with a key, or the Esc key itself.
      {Escape,        Classes(CsiOpen),                  {Collect,            Csi}},
      {Escape,        Classes(Ss3Open),                  {Collect,            Ss3}},
      {Escape,        Classes(OscOpen, DcsOpen),         {Collect,            String}},
      {Escape,        kInSequence | Classes(Final),      {AltPrint,           Ground}},
      {Escape,        Classes(Control),                  {AltControl,         Ground}},
      {Escape,        kBreaking & ~Classes(Control),     {Settle,             Ground}},
      // ESC [: parameters and intermediates, then a final byte.
      {Csi,           Classes(Parameter),                {Collect,            Csi}},
      {Csi,           Classes(Intermediate),             {CollectOrRxvtFinal, Csi}},
      {Csi,           Classes(CsiOpen),                  {CsiOpenOrFinal,     Ground}},
      {Csi,           Classes(Ss3Open, OscOpen, DcsOpen, Final), {DispatchCsi, Ground}},
      {Csi,           kBreaking,                         {Abandon,            Ground}},
      // ESC O: an old xterm's modifier digit, then a final byte.
      {Ss3,           Classes(Parameter),                {Collect,            Ss3}},
      {Ss3,           kFinals,                           {DispatchSs3,        Ground}},
      {Ss3,           Classes(Intermediate) | kBreaking, {Abandon,            Ground}},
      // ESC [ [: one letter.
      {LinuxFunction, kFinals,                           {DispatchLinux,      Ground}},
      {LinuxFunction, kInSequence | kBreaking,           {Abandon,            Ground}},
      // Inside a UTF-8 character.
      {Utf8,          Classes(Continuation),             {Utf8More,           Utf8}},
      {Utf8,          kEvery & ~Classes(Continuation),   {Settle,             Ground}},
      // An overlong sequence, up to its final byte.
      {Discard,       kInSequence,                       {Ignore,             Discard}},
      {Discard,       kFinals,                           {Ignore,             Ground}},
      {Discard,       kBreaking,                         {Settle,             Ground}},
      // An OSC or DCS string: the terminal's answer, never keys.
      {String,        Classes(Esc),                      {Ignore,             StringEscape}},
      {String,        Classes(Control),                  {StringControl,      Ground}},
      {String,        kEvery & ~Classes(Esc, Control),   {CollectString,      String}},
      {StringEscape,  kEvery,                            {EndString,          Ground}},
  });
  // clang-format on
}();

constexpr bool EveryStateTakesEveryByteOnce() {
  for (int state = 0; state < kDecoderStates; ++state) {
    for (int c = 0; c < kByteClasses; ++c) {
      int rules = 0;
      for (const Rule& rule : kRules)
        if (static_cast<int>(rule.state) == state && (rule.classes >> c & 1)) ++rules;
      if (rules != 1) return false;
    }
  }
  return true;
}
static_assert(EveryStateTakesEveryByteOnce(), "one rule for each state and byte class");

// The rules as a table, state by byte class.
constexpr auto kTransitions = [] {
  std::array<std::array<Transition, kByteClasses>, kDecoderStates> table{};
  for (const Rule& rule : kRules)
    for (int c = 0; c < kByteClasses; ++c)
      if (rule.classes >> c & 1) table[static_cast<int>(rule.state)][c] = rule.transition;
  return table;
}();

void Clear(KeyDecoder& d) {
  d.length = 0;
  d.overflowed = false;
}

void Collect(KeyDecoder& d, std::uint8_t b) {
  if (d.length == kSequenceCapacity) {
    d.state = DecoderState::Discard;
    Clear(d);
    return;
  }
  d.pending[d.length++] = b;
}

// The final byte joins the sequence, which is then decoded; one that no
// longer fits ends it unread.
void Dispatch(KeyDecoder& d, std::uint8_t b, void (*decode)(KeyDecoder&, InputQueue&),
              InputQueue& out) {
  if (d.length < kSequenceCapacity) {
    d.pending[d.length++] = b;
    decode(d, out);
  }
  Clear(d);
}

bool BeginsWithDigit(const KeyDecoder& d) {
  return d.length > 2 && IsDigit(d.pending[2]);
}

void Step(KeyDecoder& d, std::uint8_t b, std::int64_t now, InputQueue& out) {
  const DecoderState from = d.state;
  const Transition t = kTransitions[static_cast<int>(from)][static_cast<int>(Classify(b))];
  d.state = t.next;
  switch (t.action) {
    case Action::Print:
      Emit(out, platform::PrintableKey(static_cast<char>(b)));
      return;
    case Action::Execute:
      Execute(b, out);
      return;
    case Action::Meta:
      EmitMeta(out, b);
      return;
    case Action::Begin:
      d.pending[0] = b;
      d.length = 1;
      d.since = now;
      return;
    case Action::Collect:
      Collect(d, b);
      return;
    case Action::AltPrint:
      if (now - d.since > kAltKeyWindowMicroseconds) break;  // Esc, then the key
      Clear(d);
      EmitAlt(out, b);
      return;
    case Action::AltControl:
      if (now - d.since > kAltKeyWindowMicroseconds) break;
      if (const ControlByte* c = FindControl(b)) {
        Clear(d);
        EmitBios(out, c->key, kModAlt);
        return;
      }
      break;  // the Esc key, and the byte afresh
    case Action::CsiOpenOrFinal:
      if (d.length == 2) {
        d.state = DecoderState::LinuxFunction;
      } else {
        Dispatch(d, b, DecodeCsi, out);
      }
      return;
    case Action::CollectOrRxvtFinal:
      if (b == '$' && BeginsWithDigit(d)) {
        d.state = DecoderState::Ground;
        Dispatch(d, b, DecodeCsi, out);
      } else {
        Collect(d, b);
      }
      return;
    case Action::DispatchCsi:
      Dispatch(d, b, DecodeCsi, out);
      return;
    case Action::DispatchSs3:
      Dispatch(d, b, DecodeSs3, out);
      return;
    case Action::DispatchLinux:
      Clear(d);
      EmitRow(Intro::LinuxConsole, 0, static_cast<char>(b), 0, out);
      return;
    case Action::Utf8More:
      d.pending[d.length++] = b;
      if (d.length == platform::Utf8Length(d.pending[0])) {
        d.state = DecoderState::Ground;
        EmitTyped(out, platform::DecodeUtf8({reinterpret_cast<const char*>(d.pending.data()),
                                             static_cast<std::size_t>(d.length)}));
        Clear(d);
      }
      return;
    case Action::CollectString:
      // ESC ] or ESC P with nothing after it within a write's spread was
      // Alt with ] or P; the byte is a key of its own.
      if (d.length == 2 && now - d.since > kAltKeyWindowMicroseconds) {
        const std::uint8_t intro = d.pending[1];
        d.state = DecoderState::Ground;
        Clear(d);
        EmitAlt(out, intro);
        Step(d, b, now, out);
      } else if (d.length == kSequenceCapacity) {
        d.overflowed = true;
      } else {
        d.pending[d.length++] = b;
      }
      return;
    case Action::StringControl:
      if (b == kByteBell) {
        DispatchString(d, out);
      } else {
        Clear(d);
        Step(d, b, now, out);
      }
      return;
    case Action::EndString:
      // rxvt-unicode ends its answers with ESC alone: an ESC after it
      // begins the next sequence, any other byte follows that ESC.
      DispatchString(d, out);
      if (b == kStringTerminator) return;
      d.state = DecoderState::Escape;
      d.pending[0] = kByteEsc;
      d.length = 1;
      d.since = now;
      if (b != kByteEsc) Step(d, b, now, out);
      return;
    case Action::Settle:
      break;
    case Action::Abandon:
      Clear(d);
      Step(d, b, now, out);
      return;
    case Action::Ignore:
      return;
  }
  // Settled as at the timeout from where the bytes were; from ground the
  // byte then never comes back here.
  d.state = from;
  FlushPending(d, out);
  Step(d, b, now, out);
}

}  // namespace

void FeedByte(KeyDecoder& d, std::uint8_t b, std::int64_t now, InputQueue& out) {
  Tick(d, now, out);
  Step(d, b, now, out);
  if (d.state == DecoderState::Discard) d.since = now;
}

std::int64_t EscDelayMicroseconds(std::string_view escDelay) {
  if (escDelay.empty()) return kEscDelayDefaultMicroseconds;
  std::int64_t delay = 0;
  for (char c : escDelay) {
    if (!IsDigit(c)) return kEscDelayDefaultMicroseconds;
    delay = delay * 10 + (c - '0') * 1000;
    if (delay > kEscDelayMostMicroseconds) return kEscDelayDefaultMicroseconds;
  }
  return delay;
}

std::int64_t PendingDeadline(const KeyDecoder& d) {
  return d.state != DecoderState::Ground ? d.since + d.escDelay : -1;
}

void Tick(KeyDecoder& d, std::int64_t now, InputQueue& out) {
  const std::int64_t deadline = PendingDeadline(d);
  if (deadline >= 0 && now >= deadline && now > d.since) FlushPending(d, out);
}

void FlushPending(KeyDecoder& d, InputQueue& out) {
  switch (d.state) {
    case DecoderState::Escape:
      EmitBios(out, Key::Esc, 0);
      break;
    case DecoderState::Utf8:
      if (d.length == 1) EmitMeta(out, d.pending[0]);
      break;
    case DecoderState::Ss3:
      if (d.length == 2) EmitAlt(out, kSs3Open);
      break;
    case DecoderState::String:
      if (d.length == 2) EmitAlt(out, d.pending[1]);  // an unfinished string is dropped
      break;
    case DecoderState::StringEscape:
      DispatchString(d, out);  // ended by an ESC with nothing after it
      break;
    default:
      break;
  }
  d.state = DecoderState::Ground;
  Clear(d);
}

platform::ShiftState TakeShiftState(KeyDecoder& d) {
  platform::ShiftState s = d.held;
  s.flags |= d.latched.flags;
  s.extendedFlags |= d.latched.extendedFlags;
  if (d.latched.lastScanByte) s.lastScanByte = d.latched.lastScanByte;
  d.latched = {};
  return s;
}

}  // namespace logarix::terminal
