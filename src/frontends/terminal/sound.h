#pragma once
// The beep's tone through the sound system, where the build has one and the
// machine offers a device.

#include <cstdint>

namespace logarix::terminal {

struct Sound {
  void* device = nullptr;  // the open playback device
  bool tried = false;      // opening was tried; a failure is not tried again
};

// Plays a square wave and returns once it has sounded, or as soon as
// keepSounding(context), asked every few tens of milliseconds, says no;
// false when there is no sound device (the caller rings the terminal's bell
// instead).
bool PlayTone(Sound& sound, unsigned frequencyHz, std::uint32_t microseconds,
              bool (*keepSounding)(void* context), void* context);

void CloseSound(Sound& sound);

}  // namespace logarix::terminal
