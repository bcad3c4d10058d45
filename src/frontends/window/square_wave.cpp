#include "frontends/window/square_wave.h"

namespace logarix::window {

SquareWave StartSquareWave(unsigned frequencyHz, std::uint32_t microseconds, int sampleRate) {
  SquareWave wave;
  wave.cyclesPerSample = static_cast<double>(frequencyHz) / sampleRate;
  wave.samplesLeft = static_cast<std::uint64_t>(microseconds) * sampleRate / 1'000'000;
  return wave;
}

void FillSquareWave(SquareWave& wave, std::int16_t* samples, int count) {
  for (int i = 0; i < count; ++i) {
    if (wave.samplesLeft == 0) {
      samples[i] = 0;
      continue;
    }
    samples[i] = wave.phase < 0.5 ? kSpeakerAmplitude : -kSpeakerAmplitude;
    wave.phase += wave.cyclesPerSample;
    if (wave.phase >= 1) wave.phase -= 1;
    --wave.samplesLeft;
  }
}

}  // namespace logarix::window
