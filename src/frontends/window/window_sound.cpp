#include "frontends/window/window_sound.h"

namespace logarix::window {
namespace {

constexpr int kSampleRate = 48'000;
constexpr Uint16 kBufferSamples = 512;  // about 11 ms

void FillFromWave(void* userdata, Uint8* stream, int length) {
  auto* sound = static_cast<WindowSound*>(userdata);
  FillSquareWave(sound->wave, reinterpret_cast<std::int16_t*>(stream),
                 length / static_cast<int>(sizeof(std::int16_t)));
}

bool Open(WindowSound& sound) {
  if (sound.tried) return sound.device != 0;
  sound.tried = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kBufferSamples;
  wanted.callback = FillFromWave;
  wanted.userdata = &sound;
  SDL_AudioSpec obtained{};
  // SDL converts to what the device takes, so the callback always fills
  // 16-bit mono at 48 kHz.
  sound.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (sound.device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  sound.sampleRate = wanted.freq;
  sound.bufferSamples = obtained.samples;
  return true;
}

}  // namespace

bool StartTone(WindowSound& sound, unsigned frequencyHz, std::uint32_t microseconds) {
  if (!Open(sound)) return false;
  SDL_LockAudioDevice(sound.device);
  sound.wave = StartSquareWave(frequencyHz, microseconds, sound.sampleRate);
  SDL_UnlockAudioDevice(sound.device);
  SDL_PauseAudioDevice(sound.device, 0);
  return true;
}

bool ToneSounding(WindowSound& sound) {
  if (sound.device == 0) return false;
  SDL_LockAudioDevice(sound.device);
  const bool sounding = sound.wave.samplesLeft > 0;
  SDL_UnlockAudioDevice(sound.device);
  return sounding;
}

void RestSound(WindowSound& sound) {
  if (sound.device != 0) SDL_PauseAudioDevice(sound.device, 1);
}

void CloseSound(WindowSound& sound) {
  if (sound.device != 0) {
    SDL_CloseAudioDevice(sound.device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  sound = {};
}

}  // namespace logarix::window
