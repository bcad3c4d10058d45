// Conversions 1 to 6: a quantity and its logarithmic forms. Each step
// derives the fields that were not edited from the edited one.

#include <cmath>

#include "conversions/catalogue.h"
#include "conversions/computation_steps.h"
#include "conversions/form_state.h"
#include "conversions/power.h"

namespace logarix::conversions {
namespace {

// A ratio, its decibels and its nepers. A power ratio's nepers are half its
// natural logarithm (lnPerNeper 2, a voltage ratio's 1), so that equal
// decibels give equal nepers in both; a decade is then 10 or 20 dB.
void RatioStep(int conversion, long double lnPerNeper) {
  double& ratio = FieldValue(conversion, 2);
  double& decibels = FieldValue(conversion, 3);
  double& nepers = FieldValue(conversion, 4);
  const long double decibelsPerDecade = 20 / lnPerNeper;
  switch (Form.CurrentRow) {
    case 2:
      nepers = std::log(Ext(ratio)) / lnPerNeper;
      decibels = K20 * nepers;
      break;
    case 3:
      ratio = Power(10, decibels / decibelsPerDecade);
      nepers = decibels / K20;
      break;
    case 4:
      decibels = K20 * nepers;
      ratio = Power(10, decibels / decibelsPerDecade);
      break;
  }
}

}  // namespace

void VoltageRatioStep() {
  RatioStep(1, 1);
}

void PowerRatioStep() {
  RatioStep(2, 2);
}

void PowerLevelStep() {
  double& watts = FieldValue(3, 2);
  double& dbm = FieldValue(3, 3);
  double& dbw = FieldValue(3, 4);
  switch (Form.CurrentRow) {
    case 2:
      dbm = K10 * std::log(Ext(watts)) + 30;
      break;
    case 3:
      watts = Ext(Power(10, dbm / 10.0L)) / 1000;
      break;
    case 4:
      dbm = 30 + Ext(dbw);
      watts = Ext(Power(10, dbm / 10.0L)) / 1000;
      break;
  }
  dbw = Ext(dbm) - 30;
}

void VoltsAcrossZoStep() {
  double& volts = FieldValue(4, 2);
  const double ohms = FieldValue(4, 3);
  double& dbm = FieldValue(4, 4);
  if (Form.CurrentRow == 4) {
    volts = std::sqrt(Ext(Power(10, dbm / 10.0L)) / 1000 * ohms);
  } else {
    dbm = K10 * std::log(Ext(volts) * volts / ohms * 1000);
  }
  ShowExtraResult(Ext(dbm) - 30, kCodeDbw);
}

void DbMillivoltStep() {
  // 0 dBm in 75 ohms is 48.7506 dB mV; the program has always used two decimals.
  constexpr long double kZeroDbmInDbMillivolt = 48.75L;
  double& volts = FieldValue(5, 2);
  double& dbmv = FieldValue(5, 3);
  double& dbm = FieldValue(5, 4);
  switch (Form.CurrentRow) {
    case 2:
      dbm = K10 * std::log(Ext(volts) * volts / 75 * 1000);
      break;
    case 3:
      dbm = Ext(dbmv) - kZeroDbmInDbMillivolt;
      break;
  }
  volts = std::sqrt(Ext(Power(10, dbm / 10.0L)) / 1000 * 75);
  dbmv = Ext(dbm) + kZeroDbmInDbMillivolt;
}

void VswrStep() {
  double& vswr = FieldValue(6, 2);
  double& rho = FieldValue(6, 3);
  double& returnLoss = FieldValue(6, 4);
  switch (Form.CurrentRow) {
    case 2: {
      const double x = (Ext(vswr) + 1) / (Ext(vswr) - 1);
      returnLoss = K20 * std::log(Ext(x));
      rho = 1 / Ext(x);
      break;
    }
    case 3:
      vswr = (1 + Ext(rho)) / (1 - Ext(rho));
      returnLoss = K20 * std::log(1 / Ext(rho));
      break;
    case 4: {
      const double x = Power(10, returnLoss / 20.0L);
      vswr = (Ext(x) + 1) / (Ext(x) - 1);
      rho = 1 / Ext(x);
      break;
    }
  }
  const long double mismatchLoss = K20 * -std::log(std::sqrt(1 - Ext(rho) * rho));
  ShowExtraResult(mismatchLoss, kCodeDecibels);
}

}  // namespace logarix::conversions
