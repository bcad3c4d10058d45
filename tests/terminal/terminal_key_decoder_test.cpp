#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/terminal/key_decoder.h"

namespace logarix::terminal {
namespace {

constexpr std::int64_t kMillisecond = 1000;
constexpr std::int64_t kSecond = 1000 * kMillisecond;
constexpr std::int64_t kDefaultEscDelay = 250 * kMillisecond;

struct Decoded {
  std::vector<platform::KeyStroke> keys;
  std::vector<InputEvent> others;
};

// Feeds the bytes (all at once, or one byte per millisecond) and then lets
// the Esc delay run out.
Decoded Decode(KeyDecoder& decoder, std::string_view bytes, bool byteByByte = false,
               std::int64_t start = 0) {
  InputQueue queue;
  std::int64_t now = start;
  for (char c : bytes) {
    FeedByte(decoder, static_cast<std::uint8_t>(c), now, queue);
    if (byteByByte) now += kMillisecond;
  }
  Tick(decoder, now + decoder.escDelay, queue);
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

std::string Hex(std::uint8_t b) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[b >> 4], kDigits[b & 15]};
}

// Keystrokes as character/scan code pairs in hex ("00/3B 61/1E"): how the
// expectations are written, and readable in a failure.
std::string Describe(const std::vector<platform::KeyStroke>& keys) {
  std::string out;
  for (const platform::KeyStroke& k : keys) {
    if (!out.empty()) out += ' ';
    out += Hex(k.character) + '/' + Hex(k.scanCode);
  }
  return out;
}

// A shift state as its three bytes: flags, extended flags, last scan byte.
std::string Describe(const platform::ShiftState& s) {
  return Hex(s.flags) + ' ' + Hex(s.extendedFlags) + ' ' + Hex(s.lastScanByte);
}

std::string Printable(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b == 0x1B) {
      out += "\\e";
    } else if (b < 0x20 || b >= 0x7F) {
      out += "\\x" + Hex(b);
    } else {
      out += c;
    }
  }
  return out;
}

struct Case {
  const char* terminal;
  std::string_view bytes;
  std::string_view keys;  // as the enhanced-keyboard BIOS reports them
};

// What each family really sends, and what the PC would have reported.
// Character E0h marks the grey cursor block, 00h function keys, Alt
// combinations and the keypad.
const Case kCases[] = {
    {"every terminal", "a", "61/1E"},
    {"every terminal", "5 mW", "35/06 20/39 6D/32 57/11"},
    {"every terminal", "\r", "0D/1C"},
    {"every terminal", "\t", "09/0F"},
    {"every terminal", "\x7f", "08/0E"},
    {"some terminals", "\x08", "08/0E"},
    {"every terminal", "\x03", "03/2E"},                              // Ctrl-C
    {"every terminal", "\x1bx\x1bX", "00/2D 00/2D"},                  // Alt X
    {"every terminal", "\x1b\r\x1b\t\x1b\x7f", "00/1C 00/A5 00/0E"},  // Alt Enter, Tab, Backspace
    {"8-bit meta", "\xf8\xc1", "00/2D 00/1E"},                        // Alt X, Alt A
    // xterm as Debian ships it sends Alt-x as the UTF-8 of ø: a character
    // people type, which code page 437 lacks; never Alt X.
    {"xterm, Alt without metaSendsEscape", "\xc3\xb8", ""},
    {"8-bit meta", "\xe1", "00/1E"},  // a UTF-8 lead byte alone
    {"8-bit meta",
     "\xc3"
     "a",
     "00/2E 61/1E"},  // ... or before a byte that does not continue it
    {"xterm", "\x1bOP\x1bOQ\x1bOR\x1bOS", "00/3B 00/3C 00/3D 00/3E"},  // F1-F4
    {"xterm", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~", "00/3F 00/40 00/41 00/42"},
    {"xterm", "\x1b[20~\x1b[21~\x1b[23~\x1b[24~", "00/43 00/44 00/85 00/86"},
    {"xterm", "\x1b[A\x1b[B\x1b[C\x1b[D", "E0/48 E0/50 E0/4D E0/4B"},  // Up Down Right Left
    {"xterm application mode", "\x1bOA\x1bOB\x1bOC\x1bOD", "E0/48 E0/50 E0/4D E0/4B"},
    {"xterm", "\x1b[H\x1b[F\x1bOH\x1bOF", "E0/47 E0/4F E0/47 E0/4F"},      // Home End
    {"xterm", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", "E0/52 E0/53 E0/49 E0/51"},  // Ins Del PgUp PgDn
    {"xterm", "\x1b[1;2P\x1b[1;5P\x1b[1;3P", "00/54 00/5E 00/68"},         // Shift, Ctrl, Alt F1
    {"xterm", "\x1b[21;2~\x1b[21;5~\x1b[21;3~", "00/5D 00/67 00/71"},      // ... F10
    {"xterm", "\x1b[23;2~\x1b[23;5~\x1b[23;3~", "00/87 00/89 00/8B"},      // ... F11
    {"xterm", "\x1b[24;2~\x1b[24;5~\x1b[24;3~", "00/88 00/8A 00/8C"},      // ... F12
    {"xterm", "\x1b[1;2A", "E0/48"},                                       // Shift-Up
    {"xterm",  // Ctrl with Up Down Left Right Home End PgUp PgDn Ins Del
     "\x1b[1;5A\x1b[1;5B\x1b[1;5D\x1b[1;5C\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~\x1b[2;5~\x1b[3;5~",
     "E0/8D E0/91 E0/73 E0/74 E0/77 E0/75 E0/84 E0/76 E0/92 E0/93"},
    {"xterm",  // the same with Alt
     "\x1b[1;3A\x1b[1;3B\x1b[1;3D\x1b[1;3C\x1b[1;3H\x1b[1;3F\x1b[5;3~\x1b[6;3~\x1b[2;3~\x1b[3;3~",
     "00/98 00/A0 00/9B 00/9D 00/97 00/9F 00/99 00/A1 00/A2 00/A3"},
    {"xterm", "\x1b[1;9A\x1b[1;17A\x1b[1;33A", ""},  // Super, Hyper, Meta: no BIOS key
    {"xterm", "\x1b[Z", "00/0F"},                    // Shift-Tab
    {"xterm", "\x1b[27;5;99~", "03/2E"},             // modifyOtherKeys
    {"old xterm", "\x1bO2P\x1bO5A", "00/54 E0/8D"},  // Shift-F1, Ctrl-Up
    {"VTE", "\x1b[15;2~", "00/58"},                  // Shift-F5
    {"VTE", "\x1b[1;3D", "00/9B"},                   // Alt-Left
    {"rxvt", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", "00/3B 00/3C 00/3D 00/3E"},
    {"rxvt", "\x1b[7~\x1b[8~", "E0/47 E0/4F"},
    {"rxvt", "\x1b[a\x1bOa", "E0/48 E0/8D"},    // Shift-Up, Ctrl-Up
    {"rxvt", "\x1b[3$\x1b[7^", "E0/53 E0/77"},  // Shift-Del, Ctrl-Home
    {"rxvt", "\x1b[5@", "E0/84"},               // Ctrl-Shift-PgUp
    {"tmux and screen", "\x1b[1~\x1b[4~", "E0/47 E0/4F"},
    // st outside keypad application mode: Delete, Insert, Home, End.
    {"st", "\x1b[P\x1b[4h\x1b[H\x1b[4~", "E0/53 E0/52 E0/47 E0/4F"},
    {"Linux console", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", "00/3B 00/3C 00/3D 00/3E 00/3F"},
    {"Linux console", "\x1b[17~\x1b[1~\x1b[4~\x1b[3~", "00/40 E0/47 E0/4F E0/53"},
    {"kitty", "\x1b[27u\x1b[27;3u", "1B/01 00/01"},  // Esc, Alt-Esc
    {"kitty", "\x1b[120;3u", "00/2D"},
    {"kitty", "\x1b[99;5u", "03/2E"},
    {"kitty", "\x1b[13u\x1b[9u\x1b[127u", "0D/1C 09/0F 08/0E"},
    {"kitty", "\x1b[13;5u\x1b[9;5u\x1b[127;5u", "0A/1C 00/94 7F/0E"},  // with Ctrl
    {"kitty", "\x1b[97;;97u", "61/1E"},
    {"kitty", "\x1b[97:65;2;65u", "41/1E"},
    {"kitty", "\x1b[97:65;2u", "41/1E"},
    {"kitty", "\x1b[109;65u", "4D/32"},  // Caps Lock on, no text reported
    {"kitty", "\x1b[97;1:3u", ""},       // a release
    {"kitty", "\x1b[P\x1b[13~\x1b[S", "00/3B 00/3D 00/3E"},
    {"kitty", "\x1b[A\x1b[1;1:3A", "E0/48"},  // press, release
    {"kitty", "\x1b[15;1:2~", "00/3F"},       // a repeat
    {"kitty keypad",                          // 0-9
     "\x1b[57399u\x1b[57400u\x1b[57401u\x1b[57402u\x1b[57403u"
     "\x1b[57404u\x1b[57405u\x1b[57406u\x1b[57407u\x1b[57408u",
     "30/52 31/4F 32/50 33/51 34/4B 35/4C 36/4D 37/47 38/48 39/49"},
    {"kitty keypad",  // . / * - + Enter
     "\x1b[57409u\x1b[57410u\x1b[57411u\x1b[57412u\x1b[57413u\x1b[57414u",
     "2E/53 2F/E0 2A/37 2D/4A 2B/4E 0D/E0"},
    {"kitty keypad",  // Left Right Up Down PgUp PgDn Home End Ins Del
     "\x1b[57417u\x1b[57418u\x1b[57419u\x1b[57420u\x1b[57421u"
     "\x1b[57422u\x1b[57423u\x1b[57424u\x1b[57425u\x1b[57426u",
     "00/4B 00/4D 00/48 00/50 00/49 00/51 00/47 00/4F 00/52 00/53"},
    // Text beyond ASCII is its code page 437 code: µ E6h, also from a Greek
    // mu; é 82h. Characters the code page lacks give nothing, and so does
    // alpha, whose E0h would read as a grey key.
    {"kitty", "\x1b[181;;181u\x1b[109;;181u\x1b[956u", "E6/00 E6/00 E6/00"},
    {"kitty", "\x1b[8364u\x1b[945u\x1b[57376u", ""},  // €, alpha, F13
    {"UTF-8",
     "a\xc2\xb5"
     "b\xce\xbc\xc3\xa9",
     "61/1E E6/00 62/30 E6/00 82/00"},
    {"UTF-8", "\xe2\x82\xac\xce\xb1\xf0\x9f\x99\x82", ""},  // €, alpha, an emoji
    {"UTF-8", "\xe0\x82\xb5\xed\xa0\x80", ""},              // overlong µ, a surrogate
    {"garbage", "\x1b[99~\x1b[?25$p\x1b[>1;2c\x1b[1;2;3;4;5;6;7;8q", ""},
    {"garbage", "\x1b[12\x01z", "7A/2C"},  // a control byte breaks it off
    {"garbage", "\x1b[[1\x1b[1[A", "31/02 41/1E"},
    {"garbage", "\x1bO", "00/18"},  // Alt O, as nothing follows
    {"garbage", "\x1b\x03\x1b\xc2\xb5", "1B/01 03/2E 1B/01 E6/00"},
    {"garbage",
     "\x1bOZ\x1b[[Z"
     "q",
     "71/10"},
};

// Under the kitty protocol, which the kitty cases are, ESC [ P is F1.
TEST(TerminalKeyDecoder, TheFamiliesSequencesGiveTheBiosKeystrokes) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.terminal) + ": " + Printable(c.bytes));
    for (bool byteByByte : {false, true}) {
      KeyDecoder decoder;
      decoder.kittyKeys = std::string_view(c.terminal).starts_with("kitty");
      EXPECT_EQ(Describe(Decode(decoder, c.bytes, byteByByte).keys), c.keys) << byteByByte;
    }
  }
}

std::string Keys(InputQueue& queue) {
  std::vector<platform::KeyStroke> keys;
  while (queue.count > 0) keys.push_back(queue.pop().key);
  return Describe(keys);
}

TEST(TerminalKeyDecoder, ALoneEscComesOnlyWhenTheDelayRunsOut) {
  KeyDecoder decoder;
  InputQueue queue;
  FeedByte(decoder, 0x1B, 0, queue);
  Tick(decoder, kDefaultEscDelay - 1, queue);
  EXPECT_EQ(queue.count, 0);
  EXPECT_EQ(PendingDeadline(decoder), kDefaultEscDelay);
  Tick(decoder, kDefaultEscDelay, queue);
  EXPECT_EQ(Keys(queue), "1B/01");
  EXPECT_EQ(PendingDeadline(decoder), -1);
}

TEST(TerminalKeyDecoder, EscThenAKeyAfterTheDelayAreTwoKeys) {
  KeyDecoder decoder;
  InputQueue queue;
  FeedByte(decoder, 0x1B, 0, queue);
  FeedByte(decoder, 'x', kDefaultEscDelay + kMillisecond, queue);
  EXPECT_EQ(Keys(queue), "1B/01 78/2D");
}

// Alt with a key comes in one write; a key typed soon after Esc (Esc to
// close a form, then x) is still two keys, not Alt X.
TEST(TerminalKeyDecoder, EscThenAKeyTypedSoonAfterAreTwoKeys) {
  struct GapCase {
    std::int64_t gap;
    const char* keys;
  };
  const GapCase cases[] = {
      {0, "00/2D"},                        // Alt X
      {50 * kMillisecond, "00/2D"},        // still within a write's spread
      {51 * kMillisecond, "1B/01 78/2D"},  // typed: Esc, then x
      {120 * kMillisecond, "1B/01 78/2D"},
  };
  for (const GapCase& c : cases) {
    SCOPED_TRACE(c.gap);
    KeyDecoder decoder;
    InputQueue queue;
    FeedByte(decoder, 0x1B, 0, queue);
    FeedByte(decoder, 'x', c.gap, queue);
    EXPECT_EQ(Keys(queue), c.keys);
    FeedByte(decoder, 0x1B, kSecond, queue);
    FeedByte(decoder, '\r', kSecond + c.gap, queue);
    Tick(decoder, 2 * kSecond, queue);
    EXPECT_EQ(Keys(queue), c.gap <= 50 * kMillisecond ? "00/1C" : "1B/01 0D/1C");
  }
}

// Over a slow link the rest of a sequence can come tens of milliseconds
// after its ESC; a wait of 50 ms made such an Up arrow Esc, [ and A.
TEST(TerminalKeyDecoder, ASequenceSplitByTheNetworkIsStillOneKey) {
  for (std::int64_t gap :
       {51 * kMillisecond, 60 * kMillisecond, 200 * kMillisecond, kDefaultEscDelay - 1}) {
    SCOPED_TRACE(gap);
    KeyDecoder decoder;
    InputQueue queue;
    FeedByte(decoder, 0x1B, 0, queue);
    FeedByte(decoder, '[', gap, queue);
    FeedByte(decoder, 'A', gap, queue);
    EXPECT_EQ(Keys(queue), "E0/48");
  }
}

TEST(TerminalKeyDecoder, EscDelayReadsMillisecondsAndIgnoresNonsense) {
  struct DelayCase {
    std::string_view text;
    std::int64_t microseconds;
  };
  const DelayCase cases[] = {
      {"", 250'000},
      {"100", 100'000},
      {"25", 25'000},
      {"0", 0},
      {"0100", 100'000},
      {"10000", 10'000'000},
      {"10001", 250'000},
      {"-5", 250'000},
      {"+5", 250'000},
      {" 5", 250'000},
      {"5 ", 250'000},
      {"5ms", 250'000},
      {"1e3", 250'000},
      {"0x10", 250'000},
      {"1.5", 250'000},
      {"5\n", 250'000},
      {"99999999999999999999", 250'000},
  };
  for (const DelayCase& c : cases) {
    SCOPED_TRACE(Printable(c.text));
    EXPECT_EQ(EscDelayMicroseconds(c.text), c.microseconds);
  }
}

TEST(TerminalKeyDecoder, AShortEscDelayPartsASplitSequence) {
  KeyDecoder decoder;
  decoder.escDelay = 20 * kMillisecond;
  InputQueue queue;
  FeedByte(decoder, 0x1B, 0, queue);
  Tick(decoder, 19 * kMillisecond, queue);
  EXPECT_EQ(queue.count, 0);
  FeedByte(decoder, '[', 30 * kMillisecond, queue);
  FeedByte(decoder, 'A', 30 * kMillisecond, queue);
  EXPECT_EQ(Keys(queue), "1B/01 5B/1A 41/1E");
}

// ESCDELAY=0: only what arrives with the ESC belongs to it.
TEST(TerminalKeyDecoder, WithNoEscDelayBytesReadTogetherStillBelongTogether) {
  KeyDecoder decoder;
  decoder.escDelay = 0;
  InputQueue queue;
  for (char c : std::string_view("\x1b[A\x1b")) FeedByte(decoder, c, 0, queue);
  EXPECT_EQ(Keys(queue), "E0/48");
  Tick(decoder, 0, queue);
  EXPECT_EQ(queue.count, 0);
  Tick(decoder, 1, queue);
  EXPECT_EQ(Keys(queue), "1B/01");
}

// The kitty protocol sends Esc as a sequence of its own: it needs no wait.
TEST(TerminalKeyDecoder, KittysEscComesAtOnce) {
  KeyDecoder decoder;
  InputQueue queue;
  for (char c : std::string_view("\x1b[27u")) FeedByte(decoder, c, 0, queue);
  EXPECT_EQ(Keys(queue), "1B/01");
  EXPECT_EQ(PendingDeadline(decoder), -1);
}

TEST(TerminalKeyDecoder, EscEscIsEscThenAWaitingEsc) {
  EXPECT_EQ(Describe(Decode("\x1b\x1b").keys), "1B/01 1B/01");
  EXPECT_EQ(Describe(Decode("\x1b\x1b[A").keys), "1B/01 E0/48");
}

TEST(TerminalKeyDecoder, AnOverlongSequenceIsDroppedWhole) {
  const std::string overlong = "\x1b[" + std::string(200, '1');
  EXPECT_EQ(Describe(Decode(overlong + "~z").keys), "7A/2C");
  EXPECT_EQ(Describe(Decode(overlong + "\rz").keys), "0D/1C 7A/2C");  // broken off
  KeyDecoder decoder;
  Decode(decoder, overlong);  // ... or given up at the timeout
  EXPECT_EQ(Describe(Decode(decoder, "1~").keys), "31/02 7E/29");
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

// An answer as the test reads it: "K" kitty flags, "M1036=2" a mode's
// state, "P4=cdcd/0000/0000" a palette entry, "C=..." the cursor colour,
// "V=XTerm(379)" the version, "S41/379" the secondary attributes, "D" the
// primary ones.
std::string Describe(const InputEvent& e) {
  char colour[24];
  std::snprintf(colour, sizeof colour, "%04x/%04x/%04x", e.rgb.red, e.rgb.green, e.rgb.blue);
  switch (e.kind) {
    case InputKind::KittyFlags:
      return "K";
    case InputKind::ModeReport:
      return "M" + std::to_string(e.value) + "=" + std::to_string(e.detail);
    case InputKind::PaletteColour:
      return "P" + std::to_string(e.value) + "=" + colour;
    case InputKind::CursorColour:
      return std::string("C=") + colour;
    case InputKind::TerminalVersion:
      return std::string("V=") + e.text.data();
    case InputKind::SecondaryAttributes:
      return "S" + std::to_string(e.value) + "/" + std::to_string(e.detail);
    case InputKind::DeviceAttributes:
      return "D";
    case InputKind::Key:
    case InputKind::Suspend:
      break;
  }
  return "?";
}

std::string Describe(const std::vector<InputEvent>& events) {
  std::string out;
  for (const InputEvent& e : events) {
    if (!out.empty()) out += ' ';
    out += Describe(e);
  }
  return out;
}

// The answers of real terminals (Debian 12, recorded from each) to the
// queries at start: every one is an answer, none a key. rxvt-unicode ends
// its strings with ESC alone, st with BEL.
TEST(TerminalKeyDecoder, TheAnswersOfRealTerminalsAreNeverKeys) {
  struct AnswerCase {
    const char* terminal;
    std::string_view bytes;
    std::string_view answers;
  };
  const AnswerCase cases[] = {
      {"xterm 379",
       "\x1b]4;2;rgb:0000/cdcd/0000\x1b\\\x1b]12;rgb:0000/0000/0000\x1b\\\x1bP>|XTerm(379)\x1b\\"
       "\x1b[>41;379;0c\x1bP!|00000000\x1b\\\x1b[?1036;2$y\x1b[?1039;2$y\x1b[?2026;0$y"
       "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c",
       "P2=0000/cdcd/0000 C=0000/0000/0000 V=XTerm(379) S41/379 M1036=2 M1039=2 M2026=0 D"},
      {"rxvt-unicode 9.30",
       "\x1b]4;0;rgb:0000/0000/0000\x1b\x1b]4;1;rgb:cdcd/0000/0000\x1b\x1b[>85;95;0c"
       "\x1b[?1036;0$y\x1b[?1;2c",
       "P0=0000/0000/0000 P1=cdcd/0000/0000 S85/95 M1036=0 D"},
      {"st 0.9", "\x1b]4;15;rgb:ffff/ffff/ffff\x07\x1b]12;rgb:cccc/cccc/cccc\x07\x1b[?6c",
       "P15=ffff/ffff/ffff C=cccc/cccc/cccc D"},
      {"kitty 0.26",
       "\x1b[?0u\x1bP>|kitty(0.26.5)\x1b\\\x1b[>1;4000;26c\x1b[?2026;2$y"
       "\x1bP1+r544e=787465726d2d6b69747479\x1b\\\x1b[?62;c",
       "K V=kitty(0.26.5) S1/4000 M2026=2 D"},
      {"Alacritty 0.11", "\x1b]4;0;rgb:1d1d/1f1f/2121\x1b\\\x1b[>0;1700;1c\x1b[?6c",
       "P0=1d1d/1f1f/2121 S0/1700 D"},
      {"VTE 0.70",
       "\x1b]12;rgb:ffff/ffff/ffff\x1b\\\x1b[>65;7006;1c\x1bP!|7E565445\x1b\\\x1b[?65;1;9c",
       "C=ffff/ffff/ffff S65/7006 D"},
      // Shorter colour forms, scaled to 16 bits; nonsense is dropped.
      {"short forms", "\x1b]4;3;rgb:f/80/abc\x07\x1b]4;9;rgb:12345/0/0\x07\x1b]4;x;rgb:0/0/0\x07",
       "P3=ffff/8080/abca"},
      {"other strings", "\x1b]11;rgb:0/0/0\x07\x1b]52;c;aGk=\x07\x1bPq#0;2;0;0;0\x1b\\", ""},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.terminal);
    for (bool byteByByte : {false, true}) {
      const Decoded d = Decode(c.bytes, byteByByte);
      EXPECT_EQ(Describe(d.keys), "") << byteByByte;
      EXPECT_EQ(Describe(d.others), c.answers) << byteByByte;
    }
  }
}

// ESC P is also Alt with P, and ESC ] Alt with ]: the string is only an
// answer when its bytes come together.
TEST(TerminalKeyDecoder, EscPAloneOrLateIsAltPNotAString) {
  EXPECT_EQ(Describe(Decode("\x1bP").keys), "00/19");
  EXPECT_EQ(Describe(Decode("\x1b]").keys), "");
  KeyDecoder decoder;
  InputQueue queue;
  FeedByte(decoder, 0x1B, 0, queue);
  FeedByte(decoder, 'P', 0, queue);
  FeedByte(decoder, 'x', 100 * kMillisecond, queue);
  EXPECT_EQ(Keys(queue), "00/19 78/2D");
}

TEST(TerminalKeyDecoder, ABrokenStringLosesNoKeyAfterIt) {
  struct BrokenCase {
    const char* what;
    std::string bytes;
    std::string_view keys;
  };
  const BrokenCase cases[] = {
      {"a control byte breaks it off", "\x1b]4;1;rgb:0/0/0\x03z", "03/2E 7A/2C"},
      {"a sequence begins within it", "\x1b]4;1;rgb:0\x1b[Az", "E0/48 7A/2C"},
      {"too long for the store", "\x1b]4;1;" + std::string(300, '0') + "\x07z", "7A/2C"},
      {"unfinished at the timeout", "\x1b]4;1;rgb:0/0/0", ""},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Decoded d = Decode(c.bytes);
    EXPECT_EQ(Describe(d.keys), c.keys);
    EXPECT_EQ(Describe(d.others), "");
  }
}

// An answer split by a slow link is still one answer, and rxvt-unicode's
// last ESC with nothing after it is no Esc key.
TEST(TerminalKeyDecoder, AnAnswerSplitInTimeIsStillOneAnswer) {
  KeyDecoder decoder;
  InputQueue queue;
  const std::string_view first = "\x1b]4;1;rgb:cd", second = "cd/0000/0000\x1b";
  for (char c : first) FeedByte(decoder, c, 0, queue);
  for (char c : second) FeedByte(decoder, c, 200 * kMillisecond, queue);
  Tick(decoder, kSecond, queue);
  ASSERT_EQ(queue.count, 1);
  EXPECT_EQ(Describe(queue.pop()), "P1=cdcd/0000/0000");
}

TEST(TerminalKeyDecoder, RepliesToTheQueriesAreNotKeys) {
  const Decoded d = Decode("\x1b[?1u\x1b[?2026;2$y\x1b[?62;22c");
  EXPECT_TRUE(d.keys.empty());
  EXPECT_EQ(Describe(d.others), "K M2026=2 D");
}

TEST(TerminalKeyDecoder, KittyModifierAndLockKeysShowInTheShiftStateWhileHeld) {
  struct HeldCase {
    const char* key;
    std::string_view code;
    std::string_view state;
  };
  const HeldCase cases[] = {
      {"left Shift", "57441", "02 00 00"},   {"right Shift", "57447", "01 00 00"},
      {"left Ctrl", "57442", "04 01 00"},    {"right Ctrl", "57448", "04 04 00"},
      {"left Alt", "57443", "08 02 00"},     {"right Alt", "57449", "08 08 00"},
      {"AltGr", "57453", "08 08 00"},        {"Caps Lock", "57358", "40 40 00"},
      {"Scroll Lock", "57359", "10 10 00"},  {"Num Lock", "57360", "20 20 00"},
      {"left Windows", "57444", "00 00 5B"}, {"right Windows", "57450", "00 00 5C"},
      {"Menu", "57363", "00 00 5D"},
  };
  for (const HeldCase& c : cases) {
    SCOPED_TRACE(c.key);
    KeyDecoder decoder;
    const std::string press = "\x1b[" + std::string(c.code) + ";1u";
    const std::string release = "\x1b[" + std::string(c.code) + ";1:3u";
    EXPECT_TRUE(Decode(decoder, press).keys.empty());
    EXPECT_EQ(Describe(TakeShiftState(decoder)), c.state);
    Decode(decoder, release);
    EXPECT_EQ(Describe(TakeShiftState(decoder)), "00 00 00");
  }
}

TEST(TerminalKeyDecoder, AKeyPressedAndLetGoBetweenTwoPollsIsStillSeenOnce) {
  KeyDecoder decoder;
  Decode(decoder, "\x1b[57447;2u\x1b[57447;1:3u");
  EXPECT_EQ(Describe(TakeShiftState(decoder)), "01 00 00");
  EXPECT_EQ(Describe(TakeShiftState(decoder)), "00 00 00");
}

TEST(TerminalKeyDecoder, LeftShiftAloneIsNotRightShift) {
  KeyDecoder decoder;
  Decode(decoder, "\x1b[57441;2u");
  EXPECT_EQ(Describe(TakeShiftState(decoder)), "02 00 00");
}

}  // namespace
}  // namespace logarix::terminal
