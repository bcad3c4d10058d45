#pragma once
// The terminal's input bytes turned into the keystrokes the PC's BIOS would
// report. A pure state machine: bytes and the time they arrived go in,
// (character, scan code) pairs and the terminal's replies to our queries
// come out. It knows the legacy encodings of xterm, VTE, rxvt, tmux/screen
// and the Linux console, and the kitty keyboard protocol.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/machine.h"

namespace logarix::terminal {

// A lone Esc can only be told from the start of a sequence by time. Over a
// slow SSH link the bytes of one key can arrive tens of milliseconds
// apart. A quarter of a second outlasts such gaps with room to spare,
// while Esc, which closes a form, still feels prompt: vim's usual 100 ms
// leaves little margin, and curses' 1000 ms makes Esc sluggish and turns
// a key typed soon after it into an Alt combination. ESCDELAY overrides
// it, in milliseconds, as it does for curses programs. Under the kitty
// keyboard protocol Esc is a sequence of its own and never waits.
inline constexpr std::int64_t kEscDelayDefaultMicroseconds = 250'000;
// A terminal sends Alt with a key as ESC and the key in one write, so they
// arrive together; a key typed after Esc is a key of its own once this much
// time lies between them, however long a sequence may still take.
inline constexpr std::int64_t kAltKeyWindowMicroseconds = 50'000;
// Longer than this, Esc would seem not to work at all.
inline constexpr std::int64_t kEscDelayMostMicroseconds = 10'000'000;

// The delay that ESCDELAY's text asks for: a decimal number of milliseconds
// up to 10 s; the default for anything else (empty, signs, blanks, units).
std::int64_t EscDelayMicroseconds(std::string_view escDelay);

// The answers to the queries at start are never keys. The kinds the
// decoder tells apart, with what each event carries.
enum class InputKind : std::uint8_t {
  Key,                  // a keystroke for the program: key
  Suspend,              // Ctrl-Z
  KittyFlags,           // the keyboard protocol's flags: the protocol is there
  ModeReport,           // a DEC private mode's state (DECRPM): value the mode, detail the state
  PaletteColour,        // OSC 4: value the entry, rgb its colour
  CursorColour,         // OSC 12: rgb the cursor's colour
  TerminalVersion,      // XTVERSION's DCS: text its name and version
  SecondaryAttributes,  // value the terminal's model number, detail its version number
  DeviceAttributes,     // the primary device attributes, which end every round of answers
};

// A colour as terminals answer it, 16 bits a channel.
struct AnsweredColour {
  std::uint16_t red = 0, green = 0, blue = 0;
  bool operator==(const AnsweredColour&) const = default;
};

inline constexpr int kAnswerTextCapacity = 48;

struct InputEvent {
  InputKind kind = InputKind::Key;
  platform::KeyStroke key;
  int value = 0;
  int detail = 0;
  AnsweredColour rgb;
  std::array<char, kAnswerTextCapacity> text{};  // NUL-padded
};

// A fixed ring of waiting items; when full, later ones are lost.
template <typename Item, int Capacity>
struct RingQueue {
  std::array<Item, Capacity> items{};
  int first = 0;
  int count = 0;

  static constexpr int capacity = Capacity;
  void push(const Item& item) {
    if (count == Capacity) return;
    items[(first + count) % Capacity] = item;
    ++count;
  }
  Item pop() {
    const Item item = items[first];
    first = (first + 1) % Capacity;
    --count;
    return item;
  }
  const Item& front() const { return items[first]; }
  void clear() { first = count = 0; }
};

// The decoder's events, taken after every byte.
inline constexpr int kInputQueueCapacity = 256;
using InputQueue = RingQueue<InputEvent, kInputQueueCapacity>;

// Where the decoder stands within a key's bytes.
enum class DecoderState : std::uint8_t {
  Ground,         // between keys
  Escape,         // after ESC: a sequence, Alt with a key, or the Esc key itself
  Csi,            // after ESC [
  Ss3,            // after ESC O
  LinuxFunction,  // after ESC [ [: the Linux console's F1 to F5
  Utf8,           // inside a character beyond ASCII
  Discard,        // an overlong sequence, dropped up to its final byte
  String,         // after ESC ] or ESC P: an OSC or DCS string, up to BEL or ST
  StringEscape,   // after an ESC within a string: ST, or a string ended by that ESC
};
inline constexpr int kDecoderStates = static_cast<int>(DecoderState::StringEscape) + 1;

inline constexpr int kSequenceCapacity = 64;

struct KeyDecoder {
  DecoderState state = DecoderState::Ground;
  std::array<std::uint8_t, kSequenceCapacity> pending{};  // from its ESC or UTF-8 lead byte
  int length = 0;
  bool overflowed = false;  // a string longer than the store: dropped at its end
  std::int64_t since = 0;   // when the pending sequence began, or the last discarded byte came
  std::int64_t escDelay = kEscDelayDefaultMicroseconds;  // how long pending bytes wait
  bool kittyKeys = false;                                // the kitty keyboard protocol is in use
  platform::ShiftState held;     // modifier and lock keys down now (kitty protocol only)
  platform::ShiftState latched;  // pressed since the shift state was last taken
};

// One byte from the terminal, arriving at nowMicroseconds.
void FeedByte(KeyDecoder& decoder, std::uint8_t byte, std::int64_t nowMicroseconds,
              InputQueue& out);

// The time by which the pending bytes must be complete, or -1 when nothing
// is pending.
std::int64_t PendingDeadline(const KeyDecoder& decoder);

// Settles the pending bytes once their deadline has passed: a lone Esc
// becomes the Esc key, a broken sequence is dropped. Bytes that arrived
// together are never parted, even with no delay at all.
void Tick(KeyDecoder& decoder, std::int64_t nowMicroseconds, InputQueue& out);

// Settles the pending bytes at once, as at the end of the input.
void FlushPending(KeyDecoder& decoder, InputQueue& out);

// The shift state as the BIOS would report it: keys held now, and keys
// pressed since the last call even when already let go.
platform::ShiftState TakeShiftState(KeyDecoder& decoder);

}  // namespace logarix::terminal
