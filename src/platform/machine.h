#pragma once
// The machine the program runs on: what the PC's BIOS, DOS and VGA offered
// it, as one interface that every frontend (headless, terminal, window,
// page, Windows console) implements.
// The program's subsystems reach the hardware only through this.

#include <array>
#include <bit>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "host/files.h"
#include "host/host.h"

namespace logarix::platform {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCells = kScreenColumns * kScreenRows;  // 2000
inline constexpr int kPageBytes = 2 * kScreenCells;                // 4000
inline constexpr int kGlyphBytes = 16;

// The cell at a 0-based screen column and row: its number among the page's
// cells, row by row, and the offset of its character byte in the page (its
// attribute byte follows).
constexpr int CellIndex(int column, int row) {
  return row * kScreenColumns + column;
}
constexpr int CellOffset(int column, int row) {
  return 2 * CellIndex(column, row);
}

// The characters of count cells of a page from `cells` on, four at a time:
// the even bytes of eight, drawn together, which are the characters in
// order on a little-endian machine (x86, WebAssembly).
inline void CopyCellCharacters(const std::uint8_t* cells, int count, char* chars) {
  static_assert(std::endian::native == std::endian::little);
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    std::uint64_t word;
    std::memcpy(&word, cells + 2 * i, sizeof word);
    word &= 0x00FF00FF00FF00FFull;
    word = (word | word >> 8) & 0x0000FFFF0000FFFFull;
    const auto four = static_cast<std::uint32_t>(word | word >> 16);
    std::memcpy(chars + i, &four, sizeof four);
  }
  for (; i < count; ++i) chars[i] = static_cast<char>(cells[2 * i]);
}

// Hardware cursor: 0-based screen position and the scan lines of its shape.
// A start line with bit 5 set hides it.
struct Cursor {
  std::uint8_t column = 0;
  std::uint8_t row = 0;
  std::uint8_t startLine = 6;
  std::uint8_t endLine = 7;
  friend bool operator==(const Cursor&, const Cursor&) = default;
};
inline constexpr std::uint8_t kCursorHiddenBit = 0x20;

// Everything the display shows, as the VGA holds it in text mode 3.
struct VideoState {
  std::array<std::uint8_t, kPageBytes> page{};  // character, attribute, ...
  std::array<std::uint8_t, 16> palette{};       // 6-bit register values
  std::uint8_t border = 0;                      // 6-bit overscan value
  Cursor cursor;
  std::array<std::uint8_t, 256 * kGlyphBytes> font{};  // user glyph bitmaps
  std::bitset<256> userGlyphs;                         // codes redefined by the program
  friend bool operator==(const VideoState&, const VideoState&) = default;
};

// The palette that a mode switch to mode 3 leaves in the registers.
// clang-format off
inline constexpr std::array<std::uint8_t, 16> kDefaultPalette = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
    0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
// clang-format on
inline constexpr std::uint8_t kModeColourText = 0x03;
inline constexpr std::uint8_t kAttrDefault = 0x07;

// One keystroke as the enhanced-keyboard BIOS returns it, or a pointer
// event: a tap or a click on the screen, which frontends with a pointer (the
// page, the window) queue with the keystrokes, as a keystroke that no key
// makes (character 00h, scan code kScanPointer) naming the cell it hit.
struct KeyStroke {
  std::uint8_t character = 0;
  std::uint8_t scanCode = 0;
  std::uint8_t pointerColumn = 0;  // of a pointer event: the 0-based cell it hit
  std::uint8_t pointerRow = 0;
};
inline constexpr std::uint8_t kScanPointer = 0xFF;  // beyond every scan code a key gives
constexpr KeyStroke PointerEvent(int column, int row) {
  return {0x00, kScanPointer, static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row)};
}
constexpr bool IsPointerEvent(KeyStroke key) {
  return key.character == 0x00 && key.scanCode == kScanPointer;
}

// The keyboard's shift state as the BIOS keeps it, and the last byte seen on
// the keyboard controller's data port.
struct ShiftState {
  std::uint8_t flags = 0;          // bit 0 right Shift, 1 left Shift, 2 Ctrl, 3 Alt, ...
  std::uint8_t extendedFlags = 0;  // bit 0 left Ctrl, 1 left Alt, 2 right Ctrl, 3 right Alt,
                                   // 4 Scroll Lock, 5 Num Lock, 6 Caps Lock, 7 SysRq held
  std::uint8_t lastScanByte = 0;
  friend bool operator==(const ShiftState&, const ShiftState&) = default;
};
inline constexpr std::uint8_t kShiftRightShift = 0x01, kShiftLeftShift = 0x02, kShiftCtrl = 0x04,
                              kShiftAlt = 0x08, kShiftScrollLock = 0x10, kShiftNumLock = 0x20,
                              kShiftCapsLock = 0x40;
inline constexpr std::uint8_t kExtLeftCtrl = 0x01, kExtLeftAlt = 0x02, kExtRightCtrl = 0x04,
                              kExtRightAlt = 0x08, kExtScrollLock = 0x10, kExtNumLock = 0x20,
                              kExtCapsLock = 0x40, kExtSysRq = 0x80;

// The display combination code of a VGA with an analogue colour monitor.
inline constexpr std::uint8_t kDisplayVgaColour = 0x08;
inline constexpr std::uint8_t kDisplayVgaMono = 0x07;

// The video state found at start: the mode number and the rows on screen.
struct VideoFound {
  std::uint8_t mode = kModeColourText;
  std::uint8_t rows = 25;
};

// Thrown by readKey or keyWaiting when no key can ever come: the key script
// is used up, or the terminal has gone.
struct InputEnded {};

class Machine {
 public:
  virtual ~Machine() = default;

  // The display memory and registers; the screen primitives write them
  // directly, and frontends show them at the next wait for the user.
  VideoState video;

  // Video mode: what was found at start, the switch to 80 x 25 colour text
  // with the 8x16 font, the display check, and the way back at exit.
  virtual VideoFound videoFound() = 0;
  virtual void enterTextMode();  // resets `video` to a blank mode-3 screen
  virtual std::uint8_t displayCode() = 0;
  virtual void restoreVideo(std::uint8_t savedMode, std::uint8_t exitFont) = 0;

  // Keyboard. A user break (Ctrl-C) comes back as the keystroke 03h/2Eh.
  virtual KeyStroke readKey() = 0;
  virtual bool keyWaiting() = 0;
  virtual ShiftState shiftState() = 0;

  // The help viewer's pause between two polls of the keyboard, which was a
  // wait of the poll step. The frontends a user sits at block here until
  // something the viewer polls for comes (a key, a shift or lock key, a
  // user break); the headless machine keeps this default, one step of its
  // virtual clock.
  virtual void waitForEvent(std::uint32_t pollMicroseconds) { wait(pollMicroseconds); }

  // Time and sound; both block.
  virtual void wait(std::uint32_t microseconds) = 0;
  virtual void tone(unsigned frequencyHz, std::uint32_t microseconds) = 0;

  // System services.
  virtual host::OsVersion osVersion() = 0;
  virtual std::uint64_t freeClusters() = 0;  // of the current directory's file system

  // A text file created, written and closed in the current directory, in
  // one go: ReplaceFile's, unless the frontend keeps files elsewhere (the
  // browser offers them as downloads).
  virtual host::FileOutcome writeFile(std::string_view name, std::span<const char> contents);
};

}  // namespace logarix::platform
