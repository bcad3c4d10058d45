// The pixel frontends' costs: one picture of the page (what the window
// draws at every change and blink), and one PNG file's encoding beside a
// JSON dump of the same screen.
#include <benchmark/benchmark.h>

#include <string_view>

#include "frontends/pixels/png_file.h"
#include "frontends/pixels/raster.h"
#include "platform/dump.h"
#include "platform/headless.h"
#include "platform/key_script.h"
#include "shell/run.h"

namespace logarix {
namespace {

platform::VideoState ScreenAfter(std::string_view script) {
  platform::HeadlessMachine machine({}, platform::ParseKeyScript(script).events);
  shell::ProgramState program;
  shell::RunProgram(program, machine, {}, nullptr);
  return machine.shown();
}

void BM_RasterisePage(benchmark::State& state) {
  const platform::VideoState screen = ScreenAfter("<F1>");
  pixels::Picture picture;
  for (auto _ : state) {
    pixels::RasterisePage(screen, pixels::kRomFont, {}, pixels::kBorderPixels, picture);
    benchmark::DoNotOptimize(picture.rgb.data());
  }
}
BENCHMARK(BM_RasterisePage);

void BM_EncodePng(benchmark::State& state) {
  const pixels::Picture picture =
      pixels::RasterisePage(ScreenAfter("<F1>"), pixels::kRomFont, {}, pixels::kBorderPixels);
  std::size_t bytes = 0;
  for (auto _ : state) bytes = pixels::EncodePng(picture).size();
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodePng);

// The same screen as a --keys JSON dump, what a picture is weighed against.
void BM_DumpJson(benchmark::State& state) {
  const platform::VideoState screen = ScreenAfter("<F1>");
  std::size_t bytes = 0;
  for (auto _ : state) bytes = platform::DumpJson(screen, 0, nullptr).size();
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DumpJson);

}  // namespace
}  // namespace logarix

BENCHMARK_MAIN();
