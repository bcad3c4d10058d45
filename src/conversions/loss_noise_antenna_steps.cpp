// Conversions 7 to 12: line loss under mismatch, receiver noise, path loss
// and antenna gain. The antenna steps also rewrite the limits of their
// field 2 from the frequency, in the catalogue and on the screen.

#include <string_view>

#include "conversions/catalogue.h"
#include "conversions/computation_steps.h"
#include "conversions/form_state.h"
#include "conversions/number_parser.h"
#include "conversions/power.h"
#include "screen/screen.h"

namespace logarix::conversions {
namespace {

// Shows text where characters first.. of field 2's limits stand, and makes
// `count` of those characters the first ones of text.
void RewriteLimits(screen::ScreenState& Screen, CatalogueState& Catalogue, int conversion,
                   std::size_t first, std::size_t count, std::string_view text) {
  screen::PutText(Screen, static_cast<std::uint8_t>(3 + first), kRewrittenLimitsRow, text);
  screen::ShortText<13>& limits = RewrittenLimits(Catalogue, conversion);
  for (std::size_t i = 0; i < count && i < text.size(); ++i) limits.chars[first - 1 + i] = text[i];
}

// 290 K, the reference temperature of noise figures.
constexpr Extended kReferenceKelvins = 290;

}  // namespace

void ExtraLossStep(screen::ScreenState& Screen, const FormState&, CatalogueState& Catalogue) {
  const double loadVswr = FieldValue(Catalogue, 7, 2);
  const double lineLoss = FieldValue(Catalogue, 7, 3);
  const double rho = Stored((Ext(loadVswr) - 1) / (Ext(loadVswr) + 1));
  const double a = Stored(Exp(Ext(lineLoss) / 10 * kLn10));  // matched loss as a power ratio
  FieldValue(Catalogue, 7, 4) =
      Stored(K10 * Ln((Ext(a) * a - Ext(rho) * rho) / ((1 - Ext(rho) * rho) * a)));
  const Extended inputVswr = (1 + Ext(rho) / a) / (1 - Ext(rho) / a);
  ShowExtraResult(Screen, Stored(inputVswr), kCodeRatio, 12);
}

void NoiseStep(screen::ScreenState&, const FormState& Form, CatalogueState& Catalogue) {
  double& figure = FieldValue(Catalogue, 8, 2);
  double& factor = FieldValue(Catalogue, 8, 3);
  double& kelvins = FieldValue(Catalogue, 8, 4);
  switch (Form.CurrentRow) {
    case 2:
      factor = Power(10, Stored(Ext(figure) / 10));
      kelvins = Stored((Ext(Power(10, Stored(Ext(figure) / 10))) - 1) * kReferenceKelvins);
      break;
    case 3:
      figure = Stored(K10 * Ln(factor));
      kelvins = Stored((Ext(Power(10, Stored(Ext(figure) / 10))) - 1) * kReferenceKelvins);
      break;
    case 4:
      figure = Stored(K10 * Ln(Ext(kelvins) / kReferenceKelvins + 1));
      factor = Power(10, Stored(Ext(figure) / 10));
      break;
  }
}

void CascadedNoiseStep(screen::ScreenState& Screen, const FormState&, CatalogueState& Catalogue) {
  const double f2 = Power(10, Stored(Ext(FieldValue(Catalogue, 9, 4)) / 10));
  const double g1 = Power(10, Stored(Ext(FieldValue(Catalogue, 9, 3)) / 10));
  const double f1 = Power(10, Stored(Ext(FieldValue(Catalogue, 9, 2)) / 10));
  ShowExtraResult(Screen, Stored(K10 * Ln((Ext(f2) - 1) / g1 + f1)), kCodeDecibels);
}

void PathLossStep(screen::ScreenState& Screen, const FormState&, CatalogueState& Catalogue) {
  const double mhz = FieldValue(Catalogue, 10, 2);
  double& km = FieldValue(Catalogue, 10, 3);
  double minimum = Stored(Extended(0.6L) / mhz);  // two wavelengths, in km
  if (minimum < Extended(0.0001L)) minimum = Stored(0.0001L);
  const ValueText shown = FixedPointText(minimum, 6, 4);
  RewriteLimits(Screen, Catalogue, 10, 1, 6, shown.view());
  minimum = ParseNumber(shown.view()).value;  // the minimum as shown
  if (km < minimum) km = minimum;
  FieldValue(Catalogue, 10, 4) = Stored((K20 * Ln(mhz) + Extended(32.442L)) + K20 * Ln(km));
}

void DishGainStep(screen::ScreenState& Screen, const FormState&, CatalogueState& Catalogue) {
  constexpr Extended kPi = 3.141592653589793L;
  const double mhz = FieldValue(Catalogue, 11, 2);
  double& diameter = FieldValue(Catalogue, 11, 3);
  const double lambda = Stored(300 / Ext(mhz));
  const double minimum = Stored(3 * Ext(lambda));
  if (diameter < minimum) diameter = minimum;
  RewriteLimits(Screen, Catalogue, 11, 1, 6, FixedPointText(minimum, 6, 2).view());
  // 55 % illumination efficiency.
  FieldValue(Catalogue, 11, 4) = Stored(
      K10 * Ln(((Ext(diameter) / 2) * (Ext(diameter) / 2)) * kPi * 7 / (Ext(lambda) * lambda)));
  ShowExtraResult(Screen, Stored(70 * Ext(lambda) / diameter), kCodeDegrees);
}

void YagiGainStep(screen::ScreenState& Screen, const FormState&, CatalogueState& Catalogue) {
  constexpr double kLongestBoom = 100;  // metres, reached at 75 MHz
  const double mhz = FieldValue(Catalogue, 12, 2);
  double& boom = FieldValue(Catalogue, 12, 3);
  const double lambda = Stored(300 / Ext(mhz));
  const double minimum = Stored(Ext(lambda) / 4);
  const double maximum = mhz > 75 ? Stored(25 * Ext(lambda)) : kLongestBoom;
  RewriteLimits(Screen, Catalogue, 12, 1, 5, FixedPointText(minimum, 5, 2).view());
  const ValueText maximumText =
      maximum < kLongestBoom ? FixedPointText(maximum, 4, 1) : FixedPointText(kLongestBoom, 4, 0);
  RewriteLimits(Screen, Catalogue, 12, 10, 4, maximumText.view());
  if (boom < minimum) boom = minimum;
  if (boom > maximum) boom = maximum;
  FieldValue(Catalogue, 12, 4) =
      Stored((Ln(Ext(boom) / lambda + Extended(0.15L)) + Extended(2.66L)) * Extended(3.7L) +
             Extended(1.23L));
}

}  // namespace logarix::conversions
