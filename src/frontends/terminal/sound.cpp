#include "frontends/terminal/sound.h"

#if LOGARIX_HAVE_ALSA
#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <cstdarg>

#include "x87/float_traps.h"
#endif

namespace logarix::terminal {

#if LOGARIX_HAVE_ALSA
namespace {

constexpr unsigned kSampleRate = 44100;
constexpr unsigned kLatencyMicroseconds = 50'000;
constexpr std::int16_t kAmplitude = 6000;
// The wave is written a chunk at a time from a buffer on the stack: the beep
// sounds inside the guarded run, whose frames may own nothing. Between
// chunks, some 23 ms apart, the caller may cut it short.
constexpr std::size_t kChunkFrames = 1024;

// The library is loaded at the first beep, so that a machine without it
// still runs (with the bell) and nobody pays for loading it otherwise.
struct Alsa {
  decltype(&snd_lib_error_set_handler) setErrorHandler;
  decltype(&snd_pcm_open) open;
  decltype(&snd_pcm_nonblock) nonblock;
  decltype(&snd_pcm_set_params) setParams;
  decltype(&snd_pcm_close) close;
  decltype(&snd_pcm_writei) writei;
  decltype(&snd_pcm_recover) recover;
  decltype(&snd_pcm_drain) drain;
  decltype(&snd_pcm_drop) drop;
  decltype(&snd_pcm_prepare) prepare;
};
Alsa alsa{};

template <typename Function>
bool Resolve(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

bool LoadAlsa() {
  void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  const bool complete = Resolve(library, "snd_lib_error_set_handler", alsa.setErrorHandler) &&
                        Resolve(library, "snd_pcm_open", alsa.open) &&
                        Resolve(library, "snd_pcm_nonblock", alsa.nonblock) &&
                        Resolve(library, "snd_pcm_set_params", alsa.setParams) &&
                        Resolve(library, "snd_pcm_close", alsa.close) &&
                        Resolve(library, "snd_pcm_writei", alsa.writei) &&
                        Resolve(library, "snd_pcm_recover", alsa.recover) &&
                        Resolve(library, "snd_pcm_drain", alsa.drain) &&
                        Resolve(library, "snd_pcm_drop", alsa.drop) &&
                        Resolve(library, "snd_pcm_prepare", alsa.prepare);
  if (!complete) dlclose(library);
  return complete;
}

// The library reports a missing card on standard error, which is the
// terminal the program draws on.
void Silence(const char*, int, const char*, int, const char*, ...) {}

snd_pcm_t* Open() {
  if (!LoadAlsa()) return nullptr;
  alsa.setErrorHandler(Silence);
  snd_pcm_t* pcm = nullptr;
  if (alsa.open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return nullptr;
  if (alsa.nonblock(pcm, 0) < 0 ||
      alsa.setParams(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kSampleRate, 1,
                     kLatencyMicroseconds) < 0) {
    alsa.close(pcm);
    return nullptr;
  }
  return pcm;
}

struct ToneRequest {
  unsigned frequencyHz;
  std::uint32_t microseconds;
  bool (*keepSounding)(void*);
  void* context;
};

bool Play(Sound& sound, const ToneRequest& request) {
  const unsigned frequencyHz = request.frequencyHz;
  if (!sound.tried) {
    sound.tried = true;
    sound.device = Open();
  }
  auto* pcm = static_cast<snd_pcm_t*>(sound.device);
  if (pcm == nullptr || frequencyHz == 0 || frequencyHz > kSampleRate / 2) return false;
  const auto frames =
      static_cast<std::size_t>(std::uint64_t{kSampleRate} * request.microseconds / 1'000'000);
  const unsigned period = kSampleRate / frequencyHz;
  std::int16_t chunk[kChunkFrames];
  for (std::size_t done = 0; done < frames;) {
    if (!request.keepSounding(request.context)) {
      alsa.drop(pcm);
      alsa.prepare(pcm);
      return true;
    }
    const std::size_t count = frames - done < kChunkFrames ? frames - done : kChunkFrames;
    for (std::size_t i = 0; i < count; ++i)
      chunk[i] =
          (done + i) % period * 2 < period ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
    for (std::size_t written = 0; written < count;) {
      const snd_pcm_sframes_t n = alsa.writei(pcm, chunk + written, count - written);
      if (n < 0) {
        if (alsa.recover(pcm, static_cast<int>(n), 1) < 0) return false;
        continue;
      }
      written += static_cast<std::size_t>(n);
    }
    done += count;
  }
  alsa.drain(pcm);
  alsa.prepare(pcm);
  return true;
}

}  // namespace

bool PlayTone(Sound& sound, unsigned frequencyHz, std::uint32_t microseconds,
              bool (*keepSounding)(void* context), void* context) {
  // The library's rate conversion and mixing may compute in floating point.
  const ToneRequest request{frequencyHz, microseconds, keepSounding, context};
  return x87::WithFloatTrapsHeld([&] { return Play(sound, request); });
}

void CloseSound(Sound& sound) {
  if (sound.device != nullptr)
    x87::WithFloatTrapsHeld([&sound] { return alsa.close(static_cast<snd_pcm_t*>(sound.device)); });
  sound = {};
}

#else

bool PlayTone(Sound&, unsigned, std::uint32_t, bool (*)(void*), void*) {
  return false;
}
void CloseSound(Sound& sound) {
  sound = {};
}

#endif

}  // namespace logarix::terminal
