// The conversion engine's inner work: one display text, one parse of a
// typed value, and one recalculation of each conversion's form; and the
// shortest text of a stored value, as --calc prints it.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "cli/shortest_text.h"
#include "conversions/catalogue.h"
#include "conversions/form_state.h"
#include "conversions/format_value.h"
#include "conversions/number_parser.h"
#include "conversions/recalculate.h"
#include "platform/headless.h"
#include "screen/screen.h"

namespace {

using namespace logarix;

struct CodedValue {
  double value;
  std::uint8_t code;
};

// Values as the fields hold them: prefixed watts and volts, decibels,
// plain numbers small and large.
constexpr std::array<CodedValue, 8> kValues = {{
    {0.005, conversions::kCodeWatts},
    {0.27386, conversions::kCodeVolts},
    {48.751, conversions::kCodeDecibels},
    {-23.0103, conversions::kCodeDbw},
    {0.0476, conversions::kCodePlain},
    {123456.0, conversions::kCodePlain},
    {1.0786, conversions::kCodeRatio},
    {0.0, conversions::kCodeDecibels},
}};

// Every value new: each is moved on by one unit in the last place before
// it is shown again, so no text is remembered from an earlier call.
void BM_FormatValue(benchmark::State& state) {
  std::array<CodedValue, kValues.size()> values = kValues;
  std::size_t i = 0;
  for (auto _ : state) {
    CodedValue& v = values[i++ % values.size()];
    v.value = std::nextafter(v.value, 1e300);
    benchmark::DoNotOptimize(conversions::FormatValue(v.value, v.code));
  }
}
BENCHMARK(BM_FormatValue);

// The same values again and again, as a form redraws them.
void BM_FormatValueRemembered(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    const CodedValue& v = kValues[i++ % kValues.size()];
    benchmark::DoNotOptimize(conversions::FormatValue(v.value, v.code));
  }
}
BENCHMARK(BM_FormatValueRemembered);

// Texts as Recalculate hands them over, and the limits.
constexpr std::array<std::string_view, 8> kTexts = {
    "5", "0.2739", "1000.5", "-3.5E-2", "1E-15", " -300", "2.5E3", "123456789.25",
};

void BM_ParseNumber(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(conversions::ParseNumber(kTexts[i++ % kTexts.size()]));
  }
}
BENCHMARK(BM_ParseNumber);

// The values of a batch's results, each new.
void BM_ShortestText(benchmark::State& state) {
  std::array<double, 4> values = {6.989700043360189, -23.010299956639813, 0.005,
                                  1.2589254117941673};
  char text[cli::kShortestTextSize];
  std::size_t i = 0;
  for (auto _ : state) {
    double& v = values[i++ % values.size()];
    v = std::nextafter(v, 1e300);
    benchmark::DoNotOptimize(cli::WriteShortest(text, v));
  }
}
BENCHMARK(BM_ShortestText);

// Field 1 as the form shows it, confirmed again and again.
void BM_Recalculate(benchmark::State& state) {
  const auto conversion = static_cast<std::uint8_t>(state.range(0));
  platform::HeadlessMachine machine{{}, {}};
  machine.enterTextMode();
  screen::ScreenState screen;
  screen.machine = &machine;
  conversions::CatalogueState catalogue;
  screen::SetWindow(screen, 10, 17, 70, 22);
  screen.TextAttr = 0x2F;
  for (std::uint8_t row = conversions::kFirstFieldRow; row <= conversions::kLastFieldRow; ++row) {
    const auto text = conversions::FormatValue(conversions::FieldValue(catalogue, conversion, row),
                                               conversions::DisplayCode(conversion, row));
    screen::PutText(screen, 35, row, text.view().substr(0, 22));
  }
  conversions::FormState form;
  form.CurrentRow = conversions::kFirstFieldRow;
  for (auto _ : state) conversions::Recalculate(screen, form, catalogue, conversion);
  if (machine.beeps != 0) state.SkipWithError("the entry was refused");
}
BENCHMARK(BM_Recalculate)->DenseRange(1, conversions::kConversionCount);

}  // namespace

BENCHMARK_MAIN();
