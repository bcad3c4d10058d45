#pragma once
// The beep through SDL's audio: the square wave played by the audio
// callback on a device opened at the first beep.

#include <SDL.h>

#include <cstdint>

#include "frontends/window/square_wave.h"

namespace logarix::window {

struct WindowSound {
  SDL_AudioDeviceID device = 0;
  bool tried = false;  // opening was tried; a failure is not tried again
  int sampleRate = 0;
  int bufferSamples = 0;  // what the device holds ahead of the speaker
  SquareWave wave;        // shared with the callback, under the device's lock
};

// Starts the tone; false when there is no audio device.
bool StartTone(WindowSound& sound, unsigned frequencyHz, std::uint32_t microseconds);

// True while the callback still has samples of the tone to give.
bool ToneSounding(WindowSound& sound);

// Lets the device rest once the tone has left its buffer.
void RestSound(WindowSound& sound);

void CloseSound(WindowSound& sound);

}  // namespace logarix::window
