// The logarithm and the exponential of extended precision as the program
// computes them, the x87's sequences in software with their quick and their
// long steps, and the software's basic arithmetic, which the browser runs.
#include <benchmark/benchmark.h>

#include <array>

#include "platform/extended.h"
#include "x87/soft_x87.h"

namespace logarix::platform {
namespace {

// Arguments such as the conversions take: levels, ratios, powers.
constexpr std::array<double, 8> kArguments = {0.005,  1.2589, 3162.0,  1e-12,
                                              48.751, 0.999,  17371.8, 2.0};

void BM_Ln(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(platform::Ln(kArguments[i++ % kArguments.size()]));
}
BENCHMARK(BM_Ln);

void BM_Exp(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(platform::Exp(kArguments[i++ % kArguments.size()] / 10));
}
BENCHMARK(BM_Exp);

// The unit in software, as the browser has it: the sequences with the
// quick steps, and with every step the long way, as all builds had them.
void BM_Soft(benchmark::State& state, x87::Float80 (*function)(x87::Float80), double scale) {
  std::size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        function(x87::FromDouble(kArguments[i++ % kArguments.size()] * scale)));
}
BENCHMARK_CAPTURE(BM_Soft, Ln, x87::Log, 1.0);
BENCHMARK_CAPTURE(BM_Soft, Exp, x87::Exp, 0.1);
BENCHMARK_CAPTURE(BM_Soft, LnLongWay, x87::LogLongWay, 1.0);
BENCHMARK_CAPTURE(BM_Soft, ExpLongWay, x87::ExpLongWay, 0.1);

void BM_SoftMultiplyAdd(benchmark::State& state) {
  x87::Float80 x = x87::FromDouble(1.0000001), sum = x87::FromDouble(0);
  for (auto _ : state) {
    sum = x87::Add(sum, x87::Multiply(x, x));
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_SoftMultiplyAdd);

void BM_SoftDivide(benchmark::State& state) {
  x87::Float80 x = x87::FromDouble(1.0000001), y = x87::FromDouble(3);
  for (auto _ : state) {
    x = x87::Divide(y, x);
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_SoftDivide);

}  // namespace
}  // namespace logarix::platform

BENCHMARK_MAIN();
