#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "platform/keys.h"
#include "platform/terminal/key_decoder.h"

namespace logarix::platform::terminal {
namespace {

constexpr std::int64_t kMillisecond = 1000;

struct Decoded {
  std::vector<KeyStroke> keys;
  std::vector<InputEvent> others;
};

// Feeds the bytes (all at once, or one byte per millisecond) and then lets
// the Esc timeout run out.
Decoded Decode(KeyDecoder& decoder, std::string_view bytes, bool byteByByte = false,
               std::int64_t start = 0) {
  InputQueue queue;
  std::int64_t now = start;
  for (char c : bytes) {
    FeedByte(decoder, static_cast<std::uint8_t>(c), now, queue);
    if (byteByByte) now += kMillisecond;
  }
  Tick(decoder, now + kEscTimeoutMicroseconds, queue);
  Decoded out;
  while (queue.count > 0) {
    const InputEvent e = queue.pop();
    if (e.kind == InputKind::Key) {
      out.keys.push_back(e.key);
    } else {
      out.others.push_back(e);
    }
  }
  return out;
}

Decoded Decode(std::string_view bytes, bool byteByByte = false) {
  KeyDecoder decoder;
  return Decode(decoder, bytes, byteByByte);
}

// Keystrokes as character/scan code pairs in hex, for readable failures.
std::string Describe(const std::vector<KeyStroke>& keys) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const KeyStroke& k : keys) {
    out += {kHex[k.character >> 4], kHex[k.character & 15], '/',
            kHex[k.scanCode >> 4],  kHex[k.scanCode & 15],  ' '};
  }
  return out;
}

std::string Printable(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b == 0x1B) {
      out += "\\e";
    } else if (b < 0x20 || b >= 0x7F) {
      out += "\\x";
      out += "0123456789abcdef"[b >> 4];
      out += "0123456789abcdef"[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

constexpr KeyStroke kKpUp{kCharExtended, kScanUp};

struct Case {
  const char* terminal;
  std::string_view bytes;
  std::vector<KeyStroke> keys;
};

// What each family really sends for the keys the program uses.
const Case kCases[] = {
    {"every terminal", "a", {PrintableKey('a')}},
    {"every terminal",
     "5 mW",
     {PrintableKey('5'), PrintableKey(' '), PrintableKey('m'), PrintableKey('W')}},
    {"every terminal", "\r", {kKeyEnter}},
    {"every terminal", "\t", {kKeyTab}},
    {"every terminal", "\x7f", {kKeyBackspace}},
    {"some terminals", "\x08", {kKeyBackspace}},
    {"every terminal", "\x03", {kKeyCtrlC}},
    {"every terminal", "\x1bx", {kKeyAltX}},
    {"every terminal", "\x1bX", {kKeyAltX}},
    {"8-bit meta", "\xf8", {kKeyAltX}},
    {"xterm",
     "\x1bOP\x1bOQ\x1bOR\x1bOS",
     {FunctionKey(1), FunctionKey(2), FunctionKey(3), FunctionKey(4)}},
    {"xterm",
     "\x1b[15~\x1b[17~\x1b[18~\x1b[19~",
     {FunctionKey(5), FunctionKey(6), FunctionKey(7), FunctionKey(8)}},
    {"xterm",
     "\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
     {FunctionKey(9), FunctionKey(10), FunctionKey(11), FunctionKey(12)}},
    {"xterm",
     "\x1b[A\x1b[B\x1b[C\x1b[D",
     {GreyKey(kScanUp), GreyKey(kScanDown), GreyKey(kScanRight), GreyKey(kScanLeft)}},
    {"xterm application mode",
     "\x1bOA\x1bOB\x1bOC\x1bOD",
     {GreyKey(kScanUp), GreyKey(kScanDown), GreyKey(kScanRight), GreyKey(kScanLeft)}},
    {"xterm",
     "\x1b[H\x1b[F\x1bOH\x1bOF",
     {GreyKey(kScanHome), GreyKey(kScanEnd), GreyKey(kScanHome), GreyKey(kScanEnd)}},
    {"xterm",
     "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
     {GreyKey(kScanInsert), GreyKey(kScanDelete), GreyKey(kScanPageUp), GreyKey(kScanPageDown)}},
    {"xterm", "\x1b[1;2P", {{kCharExtended, 0x54}}},   // Shift-F1
    {"xterm", "\x1b[1;5A", {GreyKey(0x8D)}},           // Ctrl-Up
    {"xterm", "\x1b[1;2A", {GreyKey(kScanUp)}},        // Shift-Up
    {"xterm", "\x1b[Z", {{kCharExtended, kScanTab}}},  // Shift-Tab
    {"xterm", "\x1b[27;5;99~", {kKeyCtrlC}},           // modifyOtherKeys
    {"VTE", "\x1b[15;2~", {{kCharExtended, 0x58}}},    // Shift-F5
    {"VTE", "\x1b[1;3D", {{kCharExtended, 0x9B}}},     // Alt-Left
    {"rxvt",
     "\x1b[11~\x1b[12~\x1b[13~\x1b[14~",
     {FunctionKey(1), FunctionKey(2), FunctionKey(3), FunctionKey(4)}},
    {"rxvt", "\x1b[7~\x1b[8~", {GreyKey(kScanHome), GreyKey(kScanEnd)}},
    {"rxvt", "\x1b[a\x1bOa", {GreyKey(kScanUp), GreyKey(0x8D)}},        // Shift-Up, Ctrl-Up
    {"rxvt", "\x1b[3$\x1b[7^", {GreyKey(kScanDelete), GreyKey(0x77)}},  // Shift-Del, Ctrl-Home
    {"tmux and screen", "\x1b[1~\x1b[4~", {GreyKey(kScanHome), GreyKey(kScanEnd)}},
    {"Linux console",
     "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
     {FunctionKey(1), FunctionKey(2), FunctionKey(3), FunctionKey(4), FunctionKey(5)}},
    {"Linux console",
     "\x1b[17~\x1b[1~\x1b[4~\x1b[3~",
     {FunctionKey(6), GreyKey(kScanHome), GreyKey(kScanEnd), GreyKey(kScanDelete)}},
    {"kitty", "\x1b[27u", {kKeyEsc}},
    {"kitty", "\x1b[120;3u", {kKeyAltX}},
    {"kitty", "\x1b[99;5u", {kKeyCtrlC}},
    {"kitty", "\x1b[13u\x1b[9u\x1b[127u", {kKeyEnter, kKeyTab, kKeyBackspace}},
    {"kitty", "\x1b[97;;97u", {PrintableKey('a')}},
    {"kitty", "\x1b[97:65;2;65u", {PrintableKey('A')}},
    {"kitty", "\x1b[97:65;2u", {PrintableKey('A')}},
    {"kitty", "\x1b[109;65u", {PrintableKey('M')}},  // Caps Lock on, no text reported
    {"kitty", "\x1b[97;1:3u", {}},                   // a release
    {"kitty", "\x1b[P\x1b[13~\x1b[S", {FunctionKey(1), FunctionKey(3), FunctionKey(4)}},
    {"kitty", "\x1b[A\x1b[1;1:3A", {GreyKey(kScanUp)}},  // press, release
    {"kitty", "\x1b[15;1:2~", {FunctionKey(5)}},         // a repeat
    {"kitty", "\x1b[57400u\x1b[57414u\x1b[57419u", {{'1', 0x4F}, {0x0D, 0xE0}, kKpUp}},
    {"kitty", "\x1b[181;;181u", {}},  // µ: beyond ASCII, dropped
    {"UTF-8",
     "a\xc2\xb5"
     "b",
     {PrintableKey('a'), PrintableKey('b')}},
    {"garbage", "\x1b[99~\x1b[?25$p\x1b[>1;2c\x1b[1;2;3;4;5;6;7;8q", {}},
    {"garbage", "\x1b[12\x01z", {PrintableKey('z')}},  // a control byte breaks it off
    {"garbage",
     "\x1bOZ\x1b[[Z"
     "q",
     {PrintableKey('q')}},
};

TEST(TerminalKeyDecoder, TheFamiliesSequencesGiveTheBiosKeystrokes) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.terminal) + ": " + Printable(c.bytes));
    EXPECT_EQ(Describe(Decode(c.bytes).keys), Describe(c.keys));
    EXPECT_EQ(Describe(Decode(c.bytes, true).keys), Describe(c.keys)) << "one byte at a time";
  }
}

TEST(TerminalKeyDecoder, ALoneEscComesOnlyWhenTheTimeoutRunsOut) {
  KeyDecoder decoder;
  InputQueue queue;
  FeedByte(decoder, 0x1B, 0, queue);
  Tick(decoder, kEscTimeoutMicroseconds - 1, queue);
  EXPECT_EQ(queue.count, 0);
  EXPECT_EQ(PendingDeadline(decoder), kEscTimeoutMicroseconds);
  Tick(decoder, kEscTimeoutMicroseconds, queue);
  ASSERT_EQ(queue.count, 1);
  EXPECT_EQ(queue.pop().key.scanCode, kScanEsc);
  EXPECT_EQ(PendingDeadline(decoder), -1);
}

TEST(TerminalKeyDecoder, EscThenAKeyAfterTheTimeoutAreTwoKeys) {
  KeyDecoder decoder;
  InputQueue queue;
  FeedByte(decoder, 0x1B, 0, queue);
  FeedByte(decoder, 'x', 60 * kMillisecond, queue);
  ASSERT_EQ(queue.count, 2);
  EXPECT_EQ(queue.pop().key.character, kCharEsc);
  EXPECT_EQ(queue.pop().key.character, 'x');
}

TEST(TerminalKeyDecoder, EscEscIsEscThenAWaitingEsc) {
  EXPECT_EQ(Describe(Decode("\x1b\x1b").keys), Describe({kKeyEsc, kKeyEsc}));
  EXPECT_EQ(Describe(Decode("\x1b\x1b[A").keys), Describe({kKeyEsc, GreyKey(kScanUp)}));
}

TEST(TerminalKeyDecoder, AnOverlongSequenceIsDroppedWhole) {
  std::string bytes = "\x1b[";
  bytes.append(200, '1');
  bytes += "~z";
  EXPECT_EQ(Describe(Decode(bytes).keys), Describe({PrintableKey('z')}));
}

TEST(TerminalKeyDecoder, AHalfSequenceAtTheTimeoutIsDroppedNotTyped) {
  EXPECT_TRUE(Decode("\x1b[1;5").keys.empty());
  EXPECT_TRUE(Decode("\x1b[").keys.empty());
  EXPECT_TRUE(Decode("\xe2\x82").keys.empty());  // a cut UTF-8 character
}

TEST(TerminalKeyDecoder, CtrlZAsksForASuspend) {
  for (std::string_view bytes : {std::string_view("\x1a"), std::string_view("\x1b[122;5u")}) {
    const Decoded d = Decode(bytes);
    EXPECT_TRUE(d.keys.empty());
    ASSERT_EQ(d.others.size(), 1u);
    EXPECT_EQ(d.others[0].kind, InputKind::Suspend);
  }
}

TEST(TerminalKeyDecoder, RepliesToTheQueriesAreNotKeys) {
  const Decoded d = Decode("\x1b[?1u\x1b[?2026;2$y\x1b[?62;22c");
  EXPECT_TRUE(d.keys.empty());
  ASSERT_EQ(d.others.size(), 3u);
  EXPECT_EQ(d.others[0].kind, InputKind::KittyFlags);
  EXPECT_EQ(d.others[1].kind, InputKind::ModeReport);
  EXPECT_EQ(d.others[1].value, 2);
  EXPECT_EQ(d.others[2].kind, InputKind::DeviceAttributes);
}

TEST(TerminalKeyDecoder, KittyModifierAndLockKeysShowInTheShiftStateWhileHeld) {
  struct HeldCase {
    std::string_view code;
    ShiftState state;
  };
  const HeldCase cases[] = {
      {"57447", {kShiftRightShift, 0, 0}},  {"57448", {0x04, kExtRightCtrl, 0}},
      {"57449", {0x08, kExtRightAlt, 0}},   {"57358", {0x40, kExtCapsLock, 0}},
      {"57359", {0x10, kExtScrollLock, 0}}, {"57360", {0x20, kExtNumLock, 0}},
      {"57444", {0, 0, kScanLeftWindows}},  {"57450", {0, 0, kScanRightWindows}},
      {"57363", {0, 0, kScanMenu}},
  };
  for (const HeldCase& c : cases) {
    SCOPED_TRACE(std::string(c.code));
    KeyDecoder decoder;
    const std::string press = "\x1b[" + std::string(c.code) + ";1u";
    const std::string release = "\x1b[" + std::string(c.code) + ";1:3u";
    EXPECT_TRUE(Decode(decoder, press).keys.empty());
    ShiftState s = TakeShiftState(decoder);
    EXPECT_EQ(s.flags, c.state.flags);
    EXPECT_EQ(s.extendedFlags, c.state.extendedFlags);
    EXPECT_EQ(s.lastScanByte, c.state.lastScanByte);
    Decode(decoder, release);
    s = TakeShiftState(decoder);
    EXPECT_EQ(s.flags | s.extendedFlags | s.lastScanByte, 0);
  }
}

TEST(TerminalKeyDecoder, AKeyPressedAndLetGoBetweenTwoPollsIsStillSeenOnce) {
  KeyDecoder decoder;
  Decode(decoder, "\x1b[57447;2u\x1b[57447;1:3u");
  EXPECT_EQ(TakeShiftState(decoder).flags, kShiftRightShift);
  EXPECT_EQ(TakeShiftState(decoder).flags, 0);
}

TEST(TerminalKeyDecoder, LeftShiftAloneIsNotRightShift) {
  KeyDecoder decoder;
  Decode(decoder, "\x1b[57441;2u");
  const ShiftState s = TakeShiftState(decoder);
  EXPECT_EQ(s.flags, kShiftLeftShift);
  EXPECT_EQ(s.extendedFlags, 0);
}

}  // namespace
}  // namespace logarix::platform::terminal
