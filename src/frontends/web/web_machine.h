#pragma once
// The machine in a web page: the page as the VGA shows it, drawn into the
// canvas, and as text laid over it (stand-ins by the rule it is given); the
// keyboard as the PC saw it, from the browser's key events, the page's own
// keys and a phone's typing; taps on the screen; the beep through Web Audio;
// files offered as downloads. The program's blocking waits yield to the
// browser (Asyncify), so its code is the same as everywhere.

#include <cstdint>
#include <string>

#include "frontends/pixels/raster.h"
#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/pc_keyboard.h"

namespace logarix::web {

// An event as the page's script queues it: a key of the keyboard or of the
// page's own keys, text typed on a keyboard that names no keys (a phone's),
// or a tap or click on the screen.
struct PageInput {
  std::int32_t kind = 0;       // kInputKeyDown, kInputKeyUp, kInputFocusLost, kInputText, kInputTap
  std::int32_t usage = 0;      // USB HID usage of KeyboardEvent.code, 0 for none
  std::int32_t character = 0;  // KeyboardEvent.key when it is one character, else 0; the text's
  std::int32_t repeat = 0;     // held down and repeating
  std::int32_t altGraph = 0;   // the AltGr modifier is on
  std::int32_t locks = 0;      // kLockCaps, kLockNum, kLockScroll as the browser has them
  std::int32_t column = 0;     // the 0-based cell a tap hit
  std::int32_t row = 0;
};
inline constexpr std::int32_t kInputKeyDown = 1, kInputKeyUp = 2, kInputFocusLost = 3,
                              kInputText = 4, kInputTap = 5;
inline constexpr std::int32_t kLockCaps = 1, kLockNum = 2, kLockScroll = 4;

class WebMachine final : public platform::Machine {
 public:
  explicit WebMachine(platform::StandInRule standIns);

  platform::VideoFound videoFound() override { return {}; }
  std::uint8_t displayCode() override { return platform::kDisplayVgaColour; }
  void restoreVideo(std::uint8_t savedMode, std::uint8_t exitFont) override;

  platform::KeyStroke readKey() override;
  bool keyWaiting() override;
  platform::ShiftState shiftState() override;
  void waitForEvent(std::uint32_t pollMicroseconds) override;

  void wait(std::uint32_t microseconds) override;
  void tone(unsigned frequencyHz, std::uint32_t microseconds) override;

  host::OsVersion osVersion() override;
  std::uint64_t freeClusters() override;
  host::FileOutcome writeFile(std::string_view name, std::span<const char> contents) override;

  // After the program ended of itself: a page that says so, until a key.
  void awaitRestart();

 private:
  std::uint64_t elapsedMicroseconds() const;
  void present();
  void presentText();
  void pump(std::uint64_t timeoutMicroseconds);
  void handle(const PageInput& input);
  void queue(platform::KeyStroke key);

  platform::StandInRule standIns_;
  std::string text_;                 // the page's lines as the text layer has them
  int textCursorRow_ = -2;           // the cursor's row as the text layer has it
  double start_ = 0;                 // milliseconds on the page's clock
  platform::VideoState shownVideo_;  // what the canvas shows was drawn from this
  pixels::BlinkPhase shownPhase_;
  bool drawn_ = false;  // the canvas has been drawn at least once
  pixels::Picture picture_;
  platform::PcKeyboard keyboard_;
  bool locksTaken_ = false;  // the lock toggles came from the browser
  platform::TypeAhead typeAhead_;
};

}  // namespace logarix::web
