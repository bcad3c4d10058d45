#pragma once
// The headless machine: a simulated DOS PC with a VGA colour display, fed by
// a key script, with a virtual clock (waits and tones take no real time).

#include <cstdint>
#include <span>
#include <vector>

#include "platform/key_script.h"
#include "platform/machine.h"

namespace logarix::platform {

struct HeadlessOptions {
  host::OsVersion os{"DOS", 6, 22};
  std::uint8_t displayCode = kDisplayVgaColour;
  std::uint64_t freeClusters = 32768;
  VideoFound found{};
};

class HeadlessMachine final : public Machine {
 public:
  HeadlessMachine(HeadlessOptions options, std::vector<ScriptEvent> script);

  // Starts again with another script, keeping the options and reusing the
  // storage; the video state is left as it is.
  void resetScript(std::span<const ScriptEvent> script);

  VideoFound videoFound() override { return options_.found; }
  std::uint8_t displayCode() override { return options_.displayCode; }
  void restoreVideo(std::uint8_t savedMode, std::uint8_t exitFont) override;

  KeyStroke readKey() override;
  bool keyWaiting() override;
  ShiftState shiftState() override;

  // waitForEvent keeps the default: one poll step on the virtual clock,
  // where a held shift or lock key is let go.
  void wait(std::uint32_t microseconds) override;
  void tone(unsigned frequencyHz, std::uint32_t microseconds) override;

  host::OsVersion osVersion() override { return options_.os; }
  std::uint64_t freeClusters() override { return options_.freeClusters; }

  // What the run left behind.
  VideoState snapshot;  // the screen when the script ran out or the video was restored
  bool snapshotTaken = false;
  // The screen the program last showed: the snapshot where one was taken.
  const VideoState& shown() const { return snapshotTaken ? snapshot : video; }
  bool videoRestored = false;
  std::uint8_t restoredMode = 0;
  std::uint8_t restoredFont = 0;
  unsigned beeps = 0;
  std::uint64_t clockMicroseconds = 0;
  std::size_t keysRead = 0;
  // Typing that looks at the screen: called with refillContext when the
  // script is used up and the program asks for a key; it may append more
  // keys.
  void (*refill)(HeadlessMachine& machine, void* context) = nullptr;
  void* refillContext = nullptr;
  void appendKey(KeyStroke key) { script_.push_back({key, true, {}}); }

 private:
  [[noreturn]] void endOfScript();

  HeadlessOptions options_;
  std::vector<ScriptEvent> script_;
  std::size_t next_ = 0;
  bool heldReported_ = false;  // the pending no-keystroke event was seen by a poll
};

}  // namespace logarix::platform
