#pragma once
// What a recorded beep was: where the sound lies in 16-bit mono samples,
// and its frequency from the rising edges of the square wave.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace logarix::testing {

struct Beep {
  std::size_t first = 0;    // first sample that is not silence
  std::size_t samples = 0;  // from there to the last that is not
  double frequencyHz = 0;
};

inline std::vector<std::int16_t> ReadSamples(const std::string& path) {
  std::vector<std::int16_t> samples;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    std::int16_t buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, sizeof buffer[0], 4096, file)) > 0)
      samples.insert(samples.end(), buffer, buffer + n);
    std::fclose(file);
  }
  return samples;
}

inline Beep FindBeep(const std::vector<std::int16_t>& samples, int sampleRate) {
  Beep beep;
  std::size_t first = samples.size(), last = 0;
  std::vector<std::size_t> rises;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] == 0) continue;
    if (first == samples.size()) first = i;
    last = i;
    if (i > 0 && samples[i] > 0 && samples[i - 1] < 0) rises.push_back(i);
  }
  if (first == samples.size()) return beep;
  beep.first = first;
  beep.samples = last - first + 1;
  if (rises.size() >= 2)
    beep.frequencyHz = sampleRate * static_cast<double>(rises.size() - 1) /
                       static_cast<double>(rises.back() - rises.front());
  return beep;
}

}  // namespace logarix::testing
