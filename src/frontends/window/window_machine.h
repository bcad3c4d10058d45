#pragma once
// The machine in a window of its own (SDL2): the page as the VGA shows it,
// the keyboard as the PC saw it, clicks on the page's cells, the beep as a
// tone. Closing the window ends the program as Alt X does.

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "frontends/pixels/raster.h"
#include "frontends/window/window_layout.h"
#include "frontends/window/window_sound.h"
#include "platform/machine.h"
#include "platform/pc_keyboard.h"

namespace logarix::window {

struct WindowOptions {
  int scale = 0;     // the window's starting size; 0: as large as fits the display
  bool crt = false;  // the page in a monitor's 4:3 shape
};

class WindowMachine final : public platform::Machine {
 public:
  explicit WindowMachine(WindowOptions options);
  ~WindowMachine() override;
  WindowMachine(const WindowMachine&) = delete;
  WindowMachine& operator=(const WindowMachine&) = delete;

  // Opens the window; false, with the reason in failure(), when there is no
  // display to open it on.
  bool open();
  const std::string& failure() const { return failure_; }
  // The scale the window opened at: the one asked for, or the largest the
  // display holds where that is smaller or none was asked for.
  int scale() const { return scale_; }

  platform::VideoFound videoFound() override { return {}; }
  std::uint8_t displayCode() override;
  void restoreVideo(std::uint8_t savedMode, std::uint8_t exitFont) override;

  platform::KeyStroke readKey() override;
  bool keyWaiting() override;
  platform::ShiftState shiftState() override;
  void waitForEvent(std::uint32_t pollMicroseconds) override;

  void wait(std::uint32_t microseconds) override;
  void tone(unsigned frequencyHz, std::uint32_t microseconds) override;

  host::OsVersion osVersion() override;
  std::uint64_t freeClusters() override;

 private:
  using Clock = std::chrono::steady_clock;

  std::uint64_t elapsedMicroseconds() const;
  void present();
  // Takes the events that come within the timeout; true when one did.
  bool pump(std::uint64_t timeoutMicroseconds);
  void handle(const SDL_Event& event);
  void keyDown(const SDL_KeyboardEvent& event);
  std::optional<Cell> cellAt(int windowX, int windowY);
  void typeText(std::string_view utf8, std::uint8_t firstScan);
  void queue(platform::KeyStroke key);
  void settlePending();
  void takeLocksFromHost();
  void close();

  WindowOptions options_;
  std::string failure_;
  int scale_ = 1;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool closeAsked_ = false;   // the user closed the window
  bool exposed_ = true;       // the window needs drawing whatever changed
  bool altGrLayout_ = false;  // the right Alt key is AltGr on the host's layout
  Clock::time_point start_;
  bool videoStarted_ = false;        // SDL's video subsystem is ours to quit
  platform::VideoState shownVideo_;  // what the window shows was drawn from this
  pixels::BlinkPhase shownPhase_;
  pixels::Picture picture_;
  pixels::Picture shown_;
  platform::PcKeyboard keyboard_;
  platform::TypeAhead typeAhead_;
  // A key that types text whose character has not come yet.
  std::optional<platform::KeyStroke> pending_;
  std::uint64_t pendingSince_ = 0;
  // The cell the left button went down on: a click is a press and a
  // release on the same cell.
  std::optional<Cell> pressedCell_;
  WindowSound sound_;
  std::uint64_t restSoundAt_ = 0;  // when the device may pause, 0 when it is resting
};

}  // namespace logarix::window
