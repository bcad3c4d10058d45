// Every figure the help quotes is what the program itself computes: each is
// worked out here through the conversion forms, by key scripts, and found
// in the help as printed.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "conversions/catalogue.h"
#include "help_test_support.h"
#include "support/run_script.h"

namespace logarix::help {
namespace {

using testing::ScriptRun;

// The help as running text: its lines trimmed and joined by one blank.
std::string HelpText() {
  std::string text;
  for (std::string line : MergedDocument()) {
    line.erase(line.find_last_not_of(' ') + 1);
    line.erase(0, line.find_first_not_of(' '));
    if (!line.empty()) text += line + " ";
  }
  return text;
}

// Keys that replace the text of a field (form row 2..4) and confirm it,
// moving down to it from the row before.
std::string Type(int fromRow, int row, const std::string& text) {
  return Repeat("<Down>", row - fromRow) + "<Home>" + Repeat("<Del>", 24) + text + "<Enter>";
}

// The extra result on row 5 of the form, as the form shows it.
double ExtraResult(const ScriptRun& run) {
  std::string number;
  for (char c : run.bytes(44, 21, 14))
    if ((c >= '0' && c <= '9') || c == '.' || c == '-')
      number += c;
    else if (!number.empty())
      break;
  return std::stod(number);
}

std::string Rounded(double value, int decimals) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

struct Quote {
  std::string keys;
  std::function<double(const ScriptRun&)> value;
  int decimals;
  std::string figure;  // the value rounded as the help quotes it
  std::string phrase;  // where the help quotes it
};

constexpr double kBoltzmann = 1.380649e-23;

std::string NoisePowerIn1MHz() {
  char text[20];
  std::snprintf(text, sizeof text, "%.5E", kBoltzmann * 290 * 1e6);
  return text;
}

TEST(HelpNumbers, EveryQuotedFigureIsWhatTheProgramComputes) {
  const double kGain20dB = 100;  // checked as a figure of its own below
  const Quote quotes[] = {
      // Decibel and neper.
      {"2" + Type(2, 2, "2"), [](auto& run) { return run.fieldValue(2, 3); }, 3, "3.010",
       "3.010 dB is twice the power"},
      {"1" + Type(2, 2, "2"), [](auto& run) { return run.fieldValue(1, 3); }, 3, "6.021",
       "6.021 dB twice the voltage"},
      {"1" + Type(2, 4, "1"), [](auto& run) { return run.fieldValue(1, 3); }, 3, "8.686", "1 neper = 8.686 dB"},
      {"1" + Type(2, 3, "1"), [](auto& run) { return run.fieldValue(1, 4); }, 4, "0.1151",
       "1 dB = 0.1151 neper"},
      // Return loss, VSWR, Rho and mismatch loss.
      {"6" + Type(2, 4, "14"), [](auto& run) { return run.fieldValue(6, 2); }, 1, "1.5",
       "A return loss of 14 dB is a VSWR of about 1.5:1"},
      {"6" + Type(2, 4, "14"), [](auto& run) { return run.fieldValue(6, 2); }, 3, "1.499", "(1.499 to 1)"},
      {"6" + Type(2, 2, "1.5"), [](auto& run) { return run.fieldValue(6, 4); }, 2, "13.98",
       "1.5:1 is 13.98 dB"},
      {"6" + Type(2, 2, "2"), [](auto& run) { return run.fieldValue(6, 3); }, 4, "0.3333",
       "2:1 means a Rho of 0.3333"},
      {"6" + Type(2, 2, "2"), [](auto& run) { return run.fieldValue(6, 4); }, 3, "9.542",
       "return loss of 9.542 dB"},
      {"6" + Type(2, 2, "2"), ExtraResult, 4, "0.5115", "0.5115 dB, about 0.5 dB, at 2:1"},
      {"6" + Type(2, 2, "2"), ExtraResult, 1, "0.5", "about 0.5 dB, at 2:1"},
      {"6" + Type(2, 2, "6"), ExtraResult, 3, "3.100", "3.100 dB at 6:1"},
      {"6" + Type(2, 3, "0.7071"), ExtraResult, 3, "3.010", "half the power (3.010 dB)"},
      {"6" + Type(2, 3, "0.7071"), [](auto& run) { return run.fieldValue(6, 2); }, 3, "5.828",
       "is lost at 5.828:1"},
      // Extra loss due to VSWR.
      {"7" + Type(2, 2, "2") + Type(2, 3, "2"), [](auto& run) { return run.fieldValue(7, 4); }, 3, "2.315",
       "loss of 2 dB to 2.315 dB"},
      {"7" + Type(2, 2, "2") + Type(2, 3, "10.01"),
       [](auto& run) { return run.fieldValue(7, 4) - run.fieldValue(7, 3); }, 2, "0.51", "2:1 adds 0.51 dB"},
      {"7" + Type(2, 2, "2") + Type(2, 3, "100"), [](auto& run) { return run.fieldValue(7, 4) - run.fieldValue(7, 3); },
       2, "0.51", "more than 10 dB matched loss, 2:1 adds 0.51 dB"},
      // Power and voltage levels.
      {"3" + Type(2, 3, "0"), [](auto& run) { return run.fieldValue(3, 2) * 1000; }, 0, "1", "0 dBm is 1 mW"},
      {"3" + Type(2, 2, "1"), [](auto& run) { return run.fieldValue(3, 3); }, 0, "30", "30 dBm is 1 W"},
      {"3" + Type(2, 2, "5 mW"), [](auto& run) { return run.fieldValue(3, 3); }, 3, "6.990",
       "5 mW is 6.990 dBm"},
      {"3" + Type(2, 2, "5 mW"), [](auto& run) { return run.fieldValue(3, 4); }, 2, "-23.01", "or -23.01 dBW"},
      {"5" + Type(2, 4, "0"), [](auto& run) { return run.fieldValue(5, 3); }, 2, "48.75",
       "0 dBm is 48.75 dB mV"},
      {"4" + Type(2, 2, "1"), [](auto& run) { return run.fieldValue(4, 4); }, 2, "13.01",
       "1 V across 50 \xEA is 13.01 dBm"},
      // Thermal noise: kT at 290 K in 1 MHz, then per hertz, 60 dB lower.
      {"3" + Type(2, 2, NoisePowerIn1MHz()), [](auto& run) { return run.fieldValue(3, 3); }, 1, "-114.0",
       "-114.0 dBm in 1 MHz"},
      {"3" + Type(2, 2, NoisePowerIn1MHz()), [](auto& run) { return run.fieldValue(3, 3) - 60; }, 0, "-174",
       "-174 dBm in each hertz of bandwidth"},
      // Noise factor, figure and temperature.
      {"8" + Type(2, 2, "1"), [](auto& run) { return run.fieldValue(8, 3); }, 3, "1.259",
       "noise factor of 1.259"},
      {"8" + Type(2, 2, "1"), [](auto& run) { return run.fieldValue(8, 4); }, 2, "75.09",
       "noise temperature of 75.09 K"},
      {"8" + Type(2, 2, "3"), [](auto& run) { return run.fieldValue(8, 4); }, 1, "288.6", "3 dB is 288.6 K"},
      {"8" + Type(2, 2, "0.5"), [](auto& run) { return run.fieldValue(8, 4); }, 2, "35.39", "as 35.39 K"},
      {"8" + Type(2, 2, "0.6"), [](auto& run) { return run.fieldValue(8, 4); }, 2, "42.96", "and 42.96 K"},
      {"8" + Type(2, 2, "10"), [](auto& run) { return run.fieldValue(8, 4); }, 0, "2610",
       "10 dB noise figure (2610 K)"},
      {"2" + Type(2, 3, "20"), [](auto& run) { return run.fieldValue(2, 2); }, 0, "100", "20 dB (100 times)"},
      {"8" + Type(2, 2, "10"), [&](auto& run) { return run.fieldValue(8, 4) / kGain20dB; }, 2, "26.10",
       "adds only 26.10 K"},
      {"8" + Type(2, 2, "1"), [&](auto& run) { return run.fieldValue(8, 4) + 2610 / kGain20dB; }, 2, "101.19",
       "101.19 K in all"},
      {"9", ExtraResult, 3, "1.300", "followed by 10 dB, gives 1.300 dB"},
      {"8" + Type(2, 4, "101.19"), [](auto& run) { return run.fieldValue(8, 2); }, 3, "1.300",
       "gives 1.300 dB"},
      // Path loss.
      {"A", [](auto& run) { return run.fieldValue(10, 4); }, 2, "92.44", "over 10 km gives 92.44 dB"},
      {"A" + Type(2, 2, "1000") + Type(2, 3, "0.001"), [](auto& run) { return run.fieldValue(10, 4); }, 2,
       "32.44", "sphere: 32.44 dB"},
      {"1" + Type(2, 2, "2"), [](auto& run) { return run.fieldValue(1, 3); }, 0, "6",
       "rises by 6 dB for each doubling"},
      {"A" + Type(2, 2, "1"),
       [](auto& run) {
         const double kilometres = std::stod(std::string(conversions::LimitsText(run.state.Catalogue, 10, 3).substr(0, 6)));
         return 1000 * kilometres;
       },
       0, "600", "(600 m at 1 MHz)"},
      // Antennas.
      {"B", [](auto& run) { return run.fieldValue(11, 4); }, 2, "40.11", "gives 40.11 dBi"},
      {"B", ExtraResult, 3, "1.620", "40.11 dBi and 1.620\xF8"},
      {"B",
       [](auto& run) {
         const double wavelength = 300 / run.fieldValue(11, 2);
         const double ideal = std::pow(M_PI * run.fieldValue(11, 3) / wavelength, 2);
         return std::floor(100 * std::pow(10, run.fieldValue(11, 4) / 10) / ideal);
       },
       0, "55", "efficiency of about 55%"},
      {"C", [](auto& run) { return run.fieldValue(12, 4); }, 2, "11.46", "144 MHz gives 11.46 dBi"},
      {"C" + Type(2, 2, "300") + Type(2, 3, "0.25"), [](auto& run) { return run.fieldValue(12, 4); }, 2,
       "7.68", "quarter wavelength (7.68 dBi)"},
      {"C" + Type(2, 2, "300") + Type(2, 3, "25"), [](auto& run) { return run.fieldValue(12, 4); }, 2,
       "23.00", "25 wavelengths (23.00 dBi)"},
      {"C" + Type(2, 2, "75"),
       [](auto& run) { return std::stod(std::string(conversions::LimitsText(run.state.Catalogue, 12, 3).substr(9))); }, 0,
       "100", "up to 100 m at 75 MHz and below"},
      // Typing over a value, and the worked example's keys as the help gives them.
      {"3100<Enter>", [](auto& run) { return run.fieldValue(3, 2); }, 0, "10000",
       "100 typed over 1.000 W gives 10000 W"},
      {"3100<Del><Del><Enter>", [](auto& run) { return run.fieldValue(3, 3); }, 2, "50.00",
       "For 100 W in dBm press 3, type 100, press Del twice, then Enter: 50.00 dBm."},
      // Number syntax.
      {"1" + Type(2, 2, "5E4"), [](auto& run) { return run.fieldValue(1, 2); }, 0, "50000", "5E4 for 50000"},
      {"1" + Type(2, 2, "1E-6"), [](auto& run) { return run.fieldValue(1, 2); }, 6, "0.000001",
       "1E-6 for 0.000001"},
      {"1" + Type(2, 2, "1,000.5"), [](auto& run) { return run.fieldValue(1, 2); }, 1, "1000.5",
       "so 1,000.5 is a thousand and a half"},
  };
  const std::string help = HelpText();
  for (const Quote& quote : quotes) {
    SCOPED_TRACE(quote.phrase);
    auto run = testing::RunScript(quote.keys);
    EXPECT_EQ(run->machine.beeps, 0u) << "an entry was refused";
    EXPECT_EQ(Rounded(quote.value(*run), quote.decimals), quote.figure);
    EXPECT_NE(help.find(quote.phrase), std::string::npos);
  }
}

}  // namespace
}  // namespace logarix::help
