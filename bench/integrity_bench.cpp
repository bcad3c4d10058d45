// The integrity self-check of the built program: the whole check of its file
// (open, map, read the layout, checksum), and the checksum alone over the
// file's image in memory.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "shell/integrity.h"
#include "shell/integrity_image.h"

namespace {

using namespace logarix::shell;

void BM_CheckOfTheProgramFile(benchmark::State& state) {
  for (auto _ : state) {
    if (CheckFile(LOGARIX_BINARY).verdict != OwnCodeVerdict::Unchanged) {
      state.SkipWithError("the program file does not pass its check");
      break;
    }
  }
}
BENCHMARK(BM_CheckOfTheProgramFile)->Unit(benchmark::kMicrosecond);

void BM_ChecksumInMemory(benchmark::State& state) {
  std::ifstream in(LOGARIX_BINARY, std::ios::binary);
  const std::vector<unsigned char> image((std::istreambuf_iterator<char>(in)), {});
  const auto layout = ReadImageLayout(image.data(), image.size());
  if (!layout) {
    state.SkipWithError("the program file is no ELF executable");
    return;
  }
  std::size_t covered = 0;
  for (std::size_t i = 0; i < layout->coveredCount; ++i) covered += layout->covered[i].size;
  for (auto _ : state) benchmark::DoNotOptimize(ImageChecksum(image.data(), *layout));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * covered));
}
BENCHMARK(BM_ChecksumInMemory)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
