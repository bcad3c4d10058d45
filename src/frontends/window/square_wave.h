#pragma once
// The PC speaker's beep as samples: a square wave of a frequency for a
// number of samples, then silence. Filled from the audio callback.

#include <cstdint>

namespace logarix::window {

struct SquareWave {
  double cyclesPerSample = 0;
  double phase = 0;               // 0 to 1 through the current cycle
  std::uint64_t samplesLeft = 0;  // of the tone; silence after
};

inline constexpr std::int16_t kSpeakerAmplitude = 6000;  // about a fifth of full scale

SquareWave StartSquareWave(unsigned frequencyHz, std::uint32_t microseconds, int sampleRate);

// Writes count mono samples: the wave while it lasts, then zeros.
void FillSquareWave(SquareWave& wave, std::int16_t* samples, int count);

}  // namespace logarix::window
