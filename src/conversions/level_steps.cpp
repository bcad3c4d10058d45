// Conversions 1 to 6: a quantity and its logarithmic forms. Each step
// derives the fields that were not edited from the edited one.

#include "conversions/catalogue.h"
#include "conversions/computation_steps.h"
#include "conversions/form_state.h"
#include "conversions/power.h"

namespace logarix::conversions {
namespace {

// A ratio, its decibels and its nepers. A power ratio's nepers are half its
// natural logarithm (lnPerNeper 2, a voltage ratio's 1), so that equal
// decibels give equal nepers in both; a decade is then 10 or 20 dB.
void RatioStep(const FormState& Form, CatalogueState& Catalogue, int conversion,
               Extended lnPerNeper) {
  double& ratio = FieldValue(Catalogue, conversion, 2);
  double& decibels = FieldValue(Catalogue, conversion, 3);
  double& nepers = FieldValue(Catalogue, conversion, 4);
  const Extended decibelsPerDecade = 20 / lnPerNeper;
  switch (Form.CurrentRow) {
    case 2:
      nepers = Stored(Ln(ratio) / lnPerNeper);
      decibels = Stored(K20 * nepers);
      break;
    case 3:
      ratio = Power(10, Stored(decibels / decibelsPerDecade));
      nepers = Stored(decibels / K20);
      break;
    case 4:
      decibels = Stored(K20 * nepers);
      ratio = Power(10, Stored(decibels / decibelsPerDecade));
      break;
  }
}

}  // namespace

void VoltageRatioStep(screen::ScreenState&, const FormState& Form, CatalogueState& Catalogue) {
  RatioStep(Form, Catalogue, 1, 1);
}

void PowerRatioStep(screen::ScreenState&, const FormState& Form, CatalogueState& Catalogue) {
  RatioStep(Form, Catalogue, 2, 2);
}

void PowerLevelStep(screen::ScreenState&, const FormState& Form, CatalogueState& Catalogue) {
  double& watts = FieldValue(Catalogue, 3, 2);
  double& dbm = FieldValue(Catalogue, 3, 3);
  double& dbw = FieldValue(Catalogue, 3, 4);
  switch (Form.CurrentRow) {
    case 2:
      dbm = Stored(K10 * Ln(watts) + 30);
      break;
    case 3:
      watts = Stored(Ext(Power(10, Stored(Ext(dbm) / 10))) / 1000);
      break;
    case 4:
      dbm = Stored(30 + Ext(dbw));
      watts = Stored(Ext(Power(10, Stored(Ext(dbm) / 10))) / 1000);
      break;
  }
  dbw = Stored(Ext(dbm) - 30);
}

void VoltsAcrossZoStep(screen::ScreenState& Screen, const FormState& Form,
                       CatalogueState& Catalogue) {
  double& volts = FieldValue(Catalogue, 4, 2);
  const double ohms = FieldValue(Catalogue, 4, 3);
  double& dbm = FieldValue(Catalogue, 4, 4);
  if (Form.CurrentRow == 4) {
    volts = Stored(Sqrt(Ext(Power(10, Stored(Ext(dbm) / 10))) / 1000 * ohms));
  } else {
    dbm = Stored(K10 * Ln(Ext(volts) * volts / ohms * 1000));
  }
  ShowExtraResult(Screen, Stored(Ext(dbm) - 30), kCodeDbw);
}

void DbMillivoltStep(screen::ScreenState&, const FormState& Form, CatalogueState& Catalogue) {
  // 0 dBm in 75 ohms is 48.7506 dB mV; the program has always used two decimals.
  constexpr Extended kZeroDbmInDbMillivolt = 48.75L;
  double& volts = FieldValue(Catalogue, 5, 2);
  double& dbmv = FieldValue(Catalogue, 5, 3);
  double& dbm = FieldValue(Catalogue, 5, 4);
  switch (Form.CurrentRow) {
    case 2:
      dbm = Stored(K10 * Ln(Ext(volts) * volts / 75 * 1000));
      break;
    case 3:
      dbm = Stored(Ext(dbmv) - kZeroDbmInDbMillivolt);
      break;
  }
  volts = Stored(Sqrt(Ext(Power(10, Stored(Ext(dbm) / 10))) / 1000 * 75));
  dbmv = Stored(Ext(dbm) + kZeroDbmInDbMillivolt);
}

void VswrStep(screen::ScreenState& Screen, const FormState& Form, CatalogueState& Catalogue) {
  double& vswr = FieldValue(Catalogue, 6, 2);
  double& rho = FieldValue(Catalogue, 6, 3);
  double& returnLoss = FieldValue(Catalogue, 6, 4);
  switch (Form.CurrentRow) {
    case 2: {
      const double x = Stored((Ext(vswr) + 1) / (Ext(vswr) - 1));
      returnLoss = Stored(K20 * Ln(x));
      rho = Stored(1 / Ext(x));
      break;
    }
    case 3:
      vswr = Stored((1 + Ext(rho)) / (1 - Ext(rho)));
      returnLoss = Stored(K20 * Ln(1 / Ext(rho)));
      break;
    case 4: {
      const double x = Power(10, Stored(Ext(returnLoss) / 20));
      vswr = Stored((Ext(x) + 1) / (Ext(x) - 1));
      rho = Stored(1 / Ext(x));
      break;
    }
  }
  const Extended mismatchLoss = K20 * -Ln(Sqrt(1 - Ext(rho) * rho));
  ShowExtraResult(Screen, Stored(mismatchLoss), kCodeDecibels);
}

}  // namespace logarix::conversions
