#pragma once
// The checksum that the build stamps into the executable and that start-up
// recomputes from the file. Shared by the program and the stamping tool.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace logarix::shell {

// The stamp record as it lies in the executable: a magic that occurs nowhere
// else in the file, then the checksum of the whole file with these eight
// checksum bytes read as zero.
inline constexpr char kStampMagic[24] = {'L', 'O', 'G',  'A', 'R', 'I', 'X', 0x01,
                                         'S', 'E', 'L',  'F', '-', 'C', 'H', 'E',
                                         'C', 'K', 0x02, 'S', 'T', 'A', 'M', 0x03};

struct IntegrityStamp {
  char magic[24];
  std::uint64_t checksum;
};

// A word-at-a-time multiply-rotate hash: any changed byte changes the result,
// and a few megabytes take well under a millisecond.
inline std::uint64_t FileChecksum(const unsigned char* bytes, std::size_t size,
                                  std::size_t zeroFrom, std::size_t zeroCount) {
  constexpr std::uint64_t kPrime = 0x9E3779B97F4A7C15ull;
  std::uint64_t h = 0x243F6A8885A308D3ull ^ size;
  auto mix = [&](std::uint64_t w) {
    h ^= w;
    h *= kPrime;
    h ^= h >> 29;
  };
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, bytes + i, 8);
    if (i + 8 > zeroFrom && i < zeroFrom + zeroCount) {
      unsigned char copy[8];
      std::memcpy(copy, bytes + i, 8);
      for (std::size_t k = 0; k < 8; ++k)
        if (i + k >= zeroFrom && i + k < zeroFrom + zeroCount) copy[k] = 0;
      std::memcpy(&w, copy, 8);
    }
    mix(w);
  }
  std::uint64_t tail = 0;
  for (std::size_t k = 0; i + k < size; ++k) {
    unsigned char b = bytes[i + k];
    if (i + k >= zeroFrom && i + k < zeroFrom + zeroCount) b = 0;
    tail |= std::uint64_t{b} << (8 * k);
  }
  mix(tail);
  return h;
}

// Offset of the stamp record in a file image, or size when there is none or
// more than one (a file in which the magic repeats cannot be judged).
inline std::size_t FindStamp(const unsigned char* bytes, std::size_t size, const char* magic) {
  std::size_t found = size;
  for (std::size_t i = 0; i + sizeof(IntegrityStamp) <= size; ++i) {
    if (bytes[i] == static_cast<unsigned char>(magic[0]) &&
        std::memcmp(bytes + i, magic, sizeof(kStampMagic)) == 0) {
      if (found != size) return size;
      found = i;
    }
  }
  return found;
}

}  // namespace logarix::shell
