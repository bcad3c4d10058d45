#include "platform/terminal/key_decoder.h"

#include <iterator>

#include "platform/keys.h"

namespace logarix::platform::terminal {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kCtrlC = 0x03;
constexpr std::uint8_t kCtrlZ = 0x1A;

// The keys that arrive as sequences or control bytes.
enum class Key : std::uint8_t {
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Esc,
  Enter,
  Tab,
  Backspace,
};

// What the enhanced-keyboard BIOS reports for each, alone and with Shift,
// Ctrl or Alt (Alt wins over Ctrl, Ctrl over Shift).
struct BiosKey {
  KeyStroke plain, shift, ctrl, alt;
};
constexpr KeyStroke Grey(std::uint8_t scan) {
  return {kCharGreyExtended, scan};
}
constexpr KeyStroke Ext(std::uint8_t scan) {
  return {kCharExtended, scan};
}
constexpr BiosKey FKey(int n) {  // F1..F10
  const auto i = static_cast<std::uint8_t>(n - 1);
  return {Ext(kScanF1 + i), Ext(0x54 + i), Ext(0x5E + i), Ext(0x68 + i)};
}
constexpr BiosKey kBiosKeys[] = {
    {Grey(kScanUp), Grey(kScanUp), Grey(0x8D), Ext(0x98)},
    {Grey(kScanDown), Grey(kScanDown), Grey(0x91), Ext(0xA0)},
    {Grey(kScanLeft), Grey(kScanLeft), Grey(0x73), Ext(0x9B)},
    {Grey(kScanRight), Grey(kScanRight), Grey(0x74), Ext(0x9D)},
    {Grey(kScanHome), Grey(kScanHome), Grey(0x77), Ext(0x97)},
    {Grey(kScanEnd), Grey(kScanEnd), Grey(0x75), Ext(0x9F)},
    {Grey(kScanPageUp), Grey(kScanPageUp), Grey(0x84), Ext(0x99)},
    {Grey(kScanPageDown), Grey(kScanPageDown), Grey(0x76), Ext(0xA1)},
    {Grey(kScanInsert), Grey(kScanInsert), Grey(0x92), Ext(0xA2)},
    {Grey(kScanDelete), Grey(kScanDelete), Grey(0x93), Ext(0xA3)},
    FKey(1),
    FKey(2),
    FKey(3),
    FKey(4),
    FKey(5),
    FKey(6),
    FKey(7),
    FKey(8),
    FKey(9),
    FKey(10),
    {Ext(kScanF11), Ext(0x87), Ext(0x89), Ext(0x8B)},
    {Ext(kScanF12), Ext(0x88), Ext(0x8A), Ext(0x8C)},
    {kKeyEsc, kKeyEsc, kKeyEsc, Ext(kScanEsc)},
    {kKeyEnter, kKeyEnter, {0x0A, kScanEnter}, Ext(kScanEnter)},
    {kKeyTab, Ext(kScanTab), Ext(0x94), Ext(0xA5)},
    {kKeyBackspace, kKeyBackspace, {0x7F, kScanBackspace}, Ext(kScanBackspace)},
};

// Modifier bits as xterm and kitty send them (the parameter minus one).
constexpr int kModShift = 1, kModAlt = 2, kModCtrl = 4, kModSuper = 8, kModHyper = 16,
              kModMeta = 32, kModCapsLock = 64;
constexpr int kModPressed = kModShift | kModAlt | kModCtrl | kModSuper | kModHyper | kModMeta;

// The terminals that send a sequence.
enum Family : std::uint8_t {
  kXterm = 1 << 0,
  kVte = 1 << 1,  // GNOME Terminal and the other VTE terminals
  kKitty = 1 << 2,
  kRxvt = 1 << 3,
  kTmux = 1 << 4,  // and screen
  kLinux = 1 << 5,
};
constexpr std::uint8_t kEvery = kXterm | kVte | kKitty | kRxvt | kTmux | kLinux;

enum class Intro : std::uint8_t {
  Csi,           // ESC [
  Ss3,           // ESC O
  LinuxConsole,  // ESC [ [
};

// The canonical table: every unmodified form each family sends. Modified
// forms (xterm's ;m parameter, rxvt's $ ^ @ finals) are decoded onto these
// rows. number 0 stands for no number, or 1.
struct SequenceRow {
  Intro intro;
  std::uint16_t number;
  char final;
  Key key;
  std::uint8_t modifiers;
  std::uint8_t families;
};
constexpr SequenceRow kSequences[] = {
    {Intro::Csi, 0, 'A', Key::Up, 0, kEvery},
    {Intro::Csi, 0, 'B', Key::Down, 0, kEvery},
    {Intro::Csi, 0, 'C', Key::Right, 0, kEvery},
    {Intro::Csi, 0, 'D', Key::Left, 0, kEvery},
    {Intro::Csi, 0, 'H', Key::Home, 0, kXterm | kVte | kKitty},
    {Intro::Csi, 0, 'F', Key::End, 0, kXterm | kVte | kKitty},
    {Intro::Csi, 0, 'P', Key::F1, 0, kKitty},  // and xterm's modified F1-F4
    {Intro::Csi, 0, 'Q', Key::F2, 0, kKitty},
    {Intro::Csi, 0, 'R', Key::F3, 0, kXterm},  // modified only: plain is a position report
    {Intro::Csi, 0, 'S', Key::F4, 0, kKitty},
    {Intro::Csi, 0, 'Z', Key::Tab, kModShift, kXterm | kVte | kKitty | kRxvt | kTmux},
    {Intro::Csi, 0, 'a', Key::Up, kModShift, kRxvt},
    {Intro::Csi, 0, 'b', Key::Down, kModShift, kRxvt},
    {Intro::Csi, 0, 'c', Key::Right, kModShift, kRxvt},
    {Intro::Csi, 0, 'd', Key::Left, kModShift, kRxvt},
    {Intro::Csi, 1, '~', Key::Home, 0, kTmux | kLinux},
    {Intro::Csi, 2, '~', Key::Insert, 0, kEvery},
    {Intro::Csi, 3, '~', Key::Delete, 0, kEvery},
    {Intro::Csi, 4, '~', Key::End, 0, kTmux | kLinux},
    {Intro::Csi, 5, '~', Key::PageUp, 0, kEvery},
    {Intro::Csi, 6, '~', Key::PageDown, 0, kEvery},
    {Intro::Csi, 7, '~', Key::Home, 0, kRxvt},
    {Intro::Csi, 8, '~', Key::End, 0, kRxvt},
    {Intro::Csi, 11, '~', Key::F1, 0, kRxvt},  // and older xterm
    {Intro::Csi, 12, '~', Key::F2, 0, kRxvt},
    {Intro::Csi, 13, '~', Key::F3, 0, kRxvt | kKitty},
    {Intro::Csi, 14, '~', Key::F4, 0, kRxvt},
    {Intro::Csi, 15, '~', Key::F5, 0, kXterm | kVte | kKitty | kRxvt | kTmux},
    {Intro::Csi, 17, '~', Key::F6, 0, kEvery},
    {Intro::Csi, 18, '~', Key::F7, 0, kEvery},
    {Intro::Csi, 19, '~', Key::F8, 0, kEvery},
    {Intro::Csi, 20, '~', Key::F9, 0, kEvery},
    {Intro::Csi, 21, '~', Key::F10, 0, kEvery},
    {Intro::Csi, 23, '~', Key::F11, 0, kEvery},
    {Intro::Csi, 24, '~', Key::F12, 0, kEvery},
    // Application cursor and keypad modes.
    {Intro::Ss3, 0, 'A', Key::Up, 0, kXterm | kVte | kKitty | kTmux},
    {Intro::Ss3, 0, 'B', Key::Down, 0, kXterm | kVte | kKitty | kTmux},
    {Intro::Ss3, 0, 'C', Key::Right, 0, kXterm | kVte | kKitty | kTmux},
    {Intro::Ss3, 0, 'D', Key::Left, 0, kXterm | kVte | kKitty | kTmux},
    {Intro::Ss3, 0, 'H', Key::Home, 0, kXterm | kVte | kKitty},
    {Intro::Ss3, 0, 'F', Key::End, 0, kXterm | kVte | kKitty},
    {Intro::Ss3, 0, 'M', Key::Enter, 0, kXterm | kVte | kRxvt},
    {Intro::Ss3, 0, 'P', Key::F1, 0, kXterm | kVte | kKitty | kTmux},
    {Intro::Ss3, 0, 'Q', Key::F2, 0, kXterm | kVte | kKitty | kTmux},
    {Intro::Ss3, 0, 'R', Key::F3, 0, kXterm | kVte | kKitty | kTmux},
    {Intro::Ss3, 0, 'S', Key::F4, 0, kXterm | kVte | kKitty | kTmux},
    {Intro::Ss3, 0, 'a', Key::Up, kModCtrl, kRxvt},
    {Intro::Ss3, 0, 'b', Key::Down, kModCtrl, kRxvt},
    {Intro::Ss3, 0, 'c', Key::Right, kModCtrl, kRxvt},
    {Intro::Ss3, 0, 'd', Key::Left, kModCtrl, kRxvt},
    {Intro::LinuxConsole, 0, 'A', Key::F1, 0, kLinux},
    {Intro::LinuxConsole, 0, 'B', Key::F2, 0, kLinux},
    {Intro::LinuxConsole, 0, 'C', Key::F3, 0, kLinux},
    {Intro::LinuxConsole, 0, 'D', Key::F4, 0, kLinux},
    {Intro::LinuxConsole, 0, 'E', Key::F5, 0, kLinux},
};

// Control bytes that are keys by themselves (Ctrl-C and Ctrl-Z aside).
struct ControlByte {
  std::uint8_t byte;
  Key key;
};
constexpr ControlByte kControlBytes[] = {
    {0x7F, Key::Backspace},  // most terminals
    {0x08, Key::Backspace},  // some terminals, and Ctrl-H
    {0x09, Key::Tab},       {0x0D, Key::Enter},
    {0x0A, Key::Enter},  // Ctrl-J, and lines from a pipe
};

// Kitty protocol: keys that give no text, and their place in the shift
// state while held.
struct HeldKey {
  int code;
  ShiftState state;
};
constexpr HeldKey kHeldKeys[] = {
    {57441, {kShiftLeftShift, 0, 0}},  {57442, {0x04, kExtLeftCtrl, 0}},
    {57443, {0x08, kExtLeftAlt, 0}},   {57444, {0, 0, kScanLeftWindows}},
    {57447, {kShiftRightShift, 0, 0}}, {57448, {0x04, kExtRightCtrl, 0}},
    {57449, {0x08, kExtRightAlt, 0}},  {57450, {0, 0, kScanRightWindows}},
    {57453, {0x08, kExtRightAlt, 0}},  // ISO level 3 shift: AltGr, the right Alt key
    {57358, {0x40, kExtCapsLock, 0}},  {57359, {0x10, kExtScrollLock, 0}},
    {57360, {0x20, kExtNumLock, 0}},   {57363, {0, 0, kScanMenu}},
};

// Kitty protocol: the keypad, as the BIOS reports its keys.
struct KeypadKey {
  int code;
  KeyStroke key;
};
constexpr KeypadKey kKeypadKeys[] = {
    {57399, {'0', 0x52}},        {57400, {'1', 0x4F}},      {57401, {'2', 0x50}},
    {57402, {'3', 0x51}},        {57403, {'4', 0x4B}},      {57404, {'5', 0x4C}},
    {57405, {'6', 0x4D}},        {57406, {'7', 0x47}},      {57407, {'8', 0x48}},
    {57408, {'9', 0x49}},        {57409, {'.', 0x53}},      {57410, {'/', 0xE0}},
    {57411, {'*', 0x37}},        {57412, {'-', 0x4A}},      {57413, {'+', 0x4E}},
    {57414, {0x0D, 0xE0}},       {57417, Ext(kScanLeft)},   {57418, Ext(kScanRight)},
    {57419, Ext(kScanUp)},       {57420, Ext(kScanDown)},   {57421, Ext(kScanPageUp)},
    {57422, Ext(kScanPageDown)}, {57423, Ext(kScanHome)},   {57424, Ext(kScanEnd)},
    {57425, Ext(kScanInsert)},   {57426, Ext(kScanDelete)},
};

// Kitty protocol: functional keys sent as CSI code u.
struct CodedKey {
  int code;
  Key key;
};
constexpr CodedKey kCodedKeys[] = {
    {27, Key::Esc}, {13, Key::Enter}, {9, Key::Tab}, {127, Key::Backspace}};

constexpr int kEventRelease = 3;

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
  int event() const { return at(1, 1, 1); }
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
    if (b >= '0' && b <= '9') {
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
    } else if (b >= 0x20 && b <= 0x2F) {
      p.intermediate = static_cast<char>(b);
    }
  }
  return p;
}

void Emit(InputQueue& out, KeyStroke key) {
  if (key.character != 0 || key.scanCode != 0) out.push({InputKind::Key, key, 0});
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
  if (IsLetter(c)) Emit(out, {kCharExtended, PrintableKey(static_cast<char>(c)).scanCode});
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

void Press(KeyDecoder& d, const ShiftState& s) {
  d.held.flags |= s.flags;
  d.held.extendedFlags |= s.extendedFlags;
  if (s.lastScanByte) d.held.lastScanByte = s.lastScanByte;
  d.latched.flags |= s.flags;
  d.latched.extendedFlags |= s.extendedFlags;
  if (s.lastScanByte) d.latched.lastScanByte = s.lastScanByte;
}

void Release(KeyDecoder& d, const ShiftState& s) {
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
  if (code < 0x20 || code >= 0x7F) return;  // other keys, and text beyond ASCII
  const int pressed = modifiers & kModPressed;
  if (pressed & (kModSuper | kModHyper | kModMeta)) return;
  if (pressed & kModCtrl) {
    if (pressed & kModAlt) return;
    if (code == 'c') Emit(out, kKeyCtrlC);
    if (code == 'z') out.push({InputKind::Suspend, {}, 0});
    return;
  }
  if (pressed & kModAlt) {
    EmitAlt(out, code);
    return;
  }
  int c = text;
  if (c < 0) {
    c = code;
    if (pressed & kModShift) c = shifted > 0 ? shifted : (c >= 'a' && c <= 'z' ? c - 32 : c);
    if ((modifiers & kModCapsLock) && IsLetter(c)) c ^= 0x20;
  }
  if (c >= 0x20 && c < 0x7F) Emit(out, PrintableKey(static_cast<char>(c)));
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
    if (final == 'u') out.push({InputKind::KittyFlags, {}, p.at(0, 0, 0)});
    if (final == 'c') out.push({InputKind::DeviceAttributes, {}, 0});
    if (final == 'y' && p.intermediate == '$' && p.at(0) == kModeSynchronisedUpdate)
      out.push({InputKind::ModeReport, {}, p.at(1, 0, 0)});
    return;
  }
  if (p.marker != 0 || p.intermediate != 0) return;
  if (final == 'u') {
    DecodeCodedKey(d, p.at(0), p.at(0, 1), p.modifiers(), p.event(), p.at(2), out);
    return;
  }
  if (final == '~' && p.at(0) == 27 && p.fields >= 3) {
    DecodeCodedKey(d, p.at(2), -1, p.modifiers(), 1, -1, out);
    return;
  }
  if (p.event() == kEventRelease) return;
  const int number = p.at(0, 0, 0);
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
    default:
      if (number <= 1) EmitRow(Intro::Csi, 0, final, p.modifiers(), out);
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

void Clear(KeyDecoder& d) {
  d.length = 0;
}

// A UTF-8 lead byte not followed by its continuation is a key with the
// eighth bit set for Meta, as some terminals send Alt.
void EmitMeta(InputQueue& out, std::uint8_t byte) {
  EmitAlt(out, byte & 0x7F);
}

int Utf8Length(std::uint8_t lead) {
  return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
}

void StartSequence(KeyDecoder& d, std::uint8_t b, std::int64_t now, InputQueue& out) {
  if (b == kEsc || (b >= 0xC2 && b <= 0xF4)) {
    d.pending[0] = b;
    d.length = 1;
    d.since = now;
  } else if (b >= 0x20 && b < 0x7F) {
    Emit(out, PrintableKey(static_cast<char>(b)));
  } else if (b == kCtrlC) {
    Emit(out, kKeyCtrlC);
  } else if (b == kCtrlZ) {
    out.push({InputKind::Suspend, {}, 0});
  } else if (const ControlByte* c = FindControl(b)) {
    EmitBios(out, c->key, 0);
  } else if (b >= 0x80) {
    EmitMeta(out, b);  // never valid UTF-8 as a first byte
  }
}

void Append(KeyDecoder& d, std::uint8_t b) {
  if (d.length == kSequenceCapacity) {
    d.discarding = true;
    Clear(d);
    return;
  }
  d.pending[d.length++] = b;
}

void ContinueAfterEsc(KeyDecoder& d, std::uint8_t b, std::int64_t now, InputQueue& out) {
  if (b == '[' || b == 'O') {
    Append(d, b);
    return;
  }
  Clear(d);
  if (b >= 0x20 && b < 0x7F) {
    EmitAlt(out, b);
  } else if (const ControlByte* c = FindControl(b)) {
    EmitBios(out, c->key, kModAlt);
  } else {
    EmitBios(out, Key::Esc, 0);
    StartSequence(d, b, now, out);
  }
}

void ContinueSs3(KeyDecoder& d, std::uint8_t b, std::int64_t now, InputQueue& out) {
  if (b >= 0x30 && b <= 0x3F) {
    Append(d, b);
  } else if (b >= 0x40 && b <= 0x7E) {
    if (d.length < kSequenceCapacity) {
      d.pending[d.length++] = b;
      DecodeSs3(d, out);
    }
    Clear(d);
  } else {
    Clear(d);  // broken: dropped whole
    StartSequence(d, b, now, out);
  }
}

void ContinueCsi(KeyDecoder& d, std::uint8_t b, std::int64_t now, InputQueue& out) {
  if (d.length == 2 && b == '[') {
    Append(d, b);
    return;
  }
  if (d.length == 3 && d.pending[2] == '[') {
    Clear(d);
    if (b >= 0x40 && b <= 0x7E) {
      EmitRow(Intro::LinuxConsole, 0, static_cast<char>(b), 0, out);
    } else {
      StartSequence(d, b, now, out);
    }
    return;
  }
  const bool rxvtFinal = b == '$' && d.length > 2 && d.pending[2] >= '0' && d.pending[2] <= '9';
  if (b >= 0x20 && b <= 0x3F && !rxvtFinal) {
    Append(d, b);
  } else if ((b >= 0x40 && b <= 0x7E) || rxvtFinal) {
    if (d.length < kSequenceCapacity) {
      d.pending[d.length++] = b;
      DecodeCsi(d, out);
    }
    Clear(d);
  } else {
    Clear(d);
    StartSequence(d, b, now, out);
  }
}

void ContinueUtf8(KeyDecoder& d, std::uint8_t b, std::int64_t now, InputQueue& out) {
  if (b >= 0x80 && b <= 0xBF) {
    Append(d, b);
    // A whole character beyond ASCII: the program takes none of them.
    if (d.length == Utf8Length(d.pending[0])) Clear(d);
    return;
  }
  if (d.length == 1) EmitMeta(out, d.pending[0]);
  Clear(d);
  StartSequence(d, b, now, out);
}

}  // namespace

void FeedByte(KeyDecoder& d, std::uint8_t b, std::int64_t now, InputQueue& out) {
  Tick(d, now, out);
  if (d.discarding) {
    if (b >= 0x20 && b <= 0x3F) return;
    d.discarding = false;
    if (b >= 0x40 && b <= 0x7E) return;
  }
  if (d.length == 0) {
    StartSequence(d, b, now, out);
  } else if (d.pending[0] != kEsc) {
    ContinueUtf8(d, b, now, out);
  } else if (d.length == 1) {
    ContinueAfterEsc(d, b, now, out);
  } else if (d.pending[1] == 'O') {
    ContinueSs3(d, b, now, out);
  } else {
    ContinueCsi(d, b, now, out);
  }
  if (d.discarding) d.since = now;
}

std::int64_t PendingDeadline(const KeyDecoder& d) {
  return d.length > 0 || d.discarding ? d.since + kEscTimeoutMicroseconds : -1;
}

void Tick(KeyDecoder& d, std::int64_t now, InputQueue& out) {
  const std::int64_t deadline = PendingDeadline(d);
  if (deadline >= 0 && now >= deadline) FlushPending(d, out);
}

void FlushPending(KeyDecoder& d, InputQueue& out) {
  d.discarding = false;
  if (d.length == 1) {
    if (d.pending[0] == kEsc) {
      EmitBios(out, Key::Esc, 0);
    } else {
      EmitMeta(out, d.pending[0]);
    }
  } else if (d.length == 2 && d.pending[0] == kEsc && d.pending[1] == 'O') {
    EmitAlt(out, 'O');
  }
  Clear(d);
}

ShiftState TakeShiftState(KeyDecoder& d) {
  ShiftState s = d.held;
  s.flags |= d.latched.flags;
  s.extendedFlags |= d.latched.extendedFlags;
  if (d.latched.lastScanByte) s.lastScanByte = d.latched.lastScanByte;
  d.latched = {};
  return s;
}

}  // namespace logarix::platform::terminal
