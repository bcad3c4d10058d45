#include "conversions/catalogue.h"

namespace logarix::conversions {

namespace {

// One field as its form row shows it: the label, the limits, the display
// code, and the value it starts with.
struct FieldLayout {
  std::string_view label;
  std::string_view limits;
  std::uint8_t code;
  double initialValue;
};

constexpr std::string_view kNoLimits = "             ";  // an output-only field

// Code page 437: A3h is the program's subscript-ten glyph, EAh is Omega,
// E6h is micro and F8h is the degree sign.
constexpr std::array<std::array<FieldLayout, 3>, kConversionCount> kFields = {{
    {{{".. Voltage ratio", "1E-15 to 1E15", kCodePlain, 1.0},
      {".. 20*Log\xA3 ratio", " -300 to +300", kCodeDecibels, 0.0},
      {"......... Nepers", "  -35 to +35", kCodePlain, 0.0}}},
    {{{".... Power ratio", "1E-15 to 1E15", kCodePlain, 1.0},
      {".. 10*Log\xA3 ratio", " -150 to +150", kCodeDecibels, 0.0},
      {"......... Nepers", "  -17 to +17", kCodePlain, 0.0}}},
    {{{".. Power (units)", "1E-16 to 1E10", kCodeWatts, 1.0},
      {"Reference to 1mW", " -130 to +130", kCodeDbm, 30.0},
      {"Reference to 1 W", " -160 to +100", kCodeDbw, 0.0}}},
    {{{" Voltage (units)", "2E-11 to 2E09", kCodeVolts, 1.0},
      {"...... Impedance", "0.001 to 1E05", kCodeOhms, 50.0},
      {"Power ref to 1mW", " -200 to +200", kCodeDbm, 13.01}}},
    {{{" Voltage (units)", "1E-08 to 3162", kCodeVolts, 0.27386},
      {"... dB mV in 75\xEA", " -100 to +130", kCodeDecibels, 48.751},
      {"Power ref to 1mW", " -150 to  +80", kCodeDbm, 0.0}}},
    {{{"...... Load VSWR", "1.001 to  300", kCodePlain, 1.1},
      {"...... Load  Rho", "0.001 to 0.99", kCodePlain, 0.0476},
      {".... Return loss", "0.001 to  300", kCodeDecibels, 26.444}}},
    {{{"...... Load VSWR", " 1.001 to 300", kCodePlain, 1.1},
      {"...... Line loss", " 1E-04 to 100", kCodeDecibels, 1.0},
      {"      Total loss", kNoLimits, kCodeDecibels, 1.0036}}},
    {{{"... Noise figure", " 0.001 to  50", kCodeDecibels, 1.0},
      {"... Noise factor", " 1.001 to 1E5", kCodePlain, 1.2589},
      {"........ Kelvins", "   0.1 to 1E6", kCodePlain, 75.088}}},
    {{{"  Noise figure 1", " 0.001 to  50", kCodeDecibels, 1.0},
      {"Amplifier 1 gain", " 0.001 to 100", kCodeDecibels, 20.0},
      {"  Noise figure 2", " 0.001 to  50", kCodeDecibels, 10.0}}},
    {{{".. Frequency MHz", "   1.0 to 5E4", kCodePlain, 100.0},
      {".... Distance km", "0.0060 to 1E6", kCodePlain, 10.0},
      {"       path loss", kNoLimits, kCodeDecibels, 92.442}}},
    {{{".. Frequency MHz", "   100 to 5E4", kCodePlain, 1296.0},
      {" Diameter metres", "  0.69 to 100", kCodePlain, 10.0},
      {" Gain at 55% eff", kNoLimits, kCodeDbi, 40.112}}},
    {{{".. Frequency MHz", " 3.00 to 3000", kCodePlain, 144.0},
      {"Boom length mtrs", " 0.52 to 52.1", kCodePlain, 2.0},
      {"Approximate gain", kNoLimits, kCodeDbi, 11.458}}},
}};

constexpr bool FieldTextsFit() {
  for (const auto& conversion : kFields) {
    for (const FieldLayout& field : conversion) {
      if (field.label.size() != 16) return false;
      if (field.limits.size() != 13 && field.limits.size() != 12) return false;
    }
  }
  return true;
}
static_assert(FieldTextsFit(), "labels are 16 characters, limits 12 or 13");

constexpr const FieldLayout& Field(int conversion, int row) {
  return kFields[static_cast<std::size_t>(conversion - 1)]
                [static_cast<std::size_t>(row - kFirstFieldRow)];
}

constexpr std::array<std::string_view, 6> kMenuLines = {
    "(1) Voltage Ratio <> dB / Nepers  (7) Extra loss dB due to VSWR  ",
    "(2) Power   Ratio <> dB / Nepers  (8) Noise figure <> NF/Kelvins ",
    "(3) Power <> dBm or dBW           (9) Cascaded noise figures dB  ",
    "(4) Volts across Zo <> dBm / dBW  (A) Line of sight path loss dB ",
    "(5) dB mV in  75 \xEA  <> dBm        (B) Parabolic antenna gain  dBi",
    "(6) VSWR <> Return/Mismatch loss  (C) Yagi gain (approximate) dBi",
};

constexpr bool MenuLinesFit() {
  for (std::string_view line : kMenuLines) {
    if (line.size() != 65) return false;
  }
  return true;
}
static_assert(MenuLinesFit(), "menu lines are 65 characters");

constexpr std::array<std::string_view, 22> kDisplayUnits = {
    " pW",  " nW",  " \xE6W", " mW", " W ",  " kW",  " MW",  " pV ",    " nV ", " \xE6V ", " mV ",
    " V  ", " kV ", " MV ",   " dB", " dBm", " dBW", " dBi", " \xEA  ", "",     "\xF8 ",   ":1 ",
};

constexpr std::array<std::string_view, 6> kVoltSuffixes = {"MV", "kV", "mV", "\xE6V", "nV", "pV"};
constexpr std::array<std::string_view, 6> kWattSuffixes = {"MW", "kW", "mW", "\xE6W", "nW", "pW"};
constexpr std::array<double, 7> kSuffixMultipliers = {1e6, 1e3, 1e-3, 1e-6, 1e-9, 1e-12, 1.0};

struct NumberedCaption {
  int conversion;
  FormCaption caption;
};

constexpr std::array<NumberedCaption, 6> kCaptions = {{
    {4, {"Power ref to 1 W ", 18, 5}},
    {6, {"Mismatch loss due to the VSWR ", 5, 5}},
    {7, {"Line input VSWR ", 19, 5}},
    {9, {"Overall noise figure ", 14, 5}},
    {10, {"Isotropic antenna", 7, 4}},
    {11, {"Dish beamwidth ", 20, 5}},
}};

}  // namespace

constexpr FieldValues kInitialFieldValues = [] {
  FieldValues values{};
  for (int conversion = 1; conversion <= kConversionCount; ++conversion)
    for (int row = kFirstFieldRow; row <= kLastFieldRow; ++row)
      values[conversion - 1][row - kFirstFieldRow] = Field(conversion, row).initialValue;
  return values;
}();

constexpr RewrittenLimitsTexts kInitialRewrittenLimits = [] {
  RewrittenLimitsTexts limits{};
  for (int i = 0; i < kRewritingConversions; ++i)
    limits[i].assign(Field(kFirstRewritingConversion + i, kRewrittenLimitsRow).limits);
  return limits;
}();

std::string_view Label(int conversion, int row) {
  return Field(conversion, row).label;
}

std::string_view LimitsText(const CatalogueState& Catalogue, int conversion, int row) {
  if (conversion >= kFirstRewritingConversion && row == kRewrittenLimitsRow)
    return Catalogue.RewrittenLimits[conversion - kFirstRewritingConversion].view();
  return Field(conversion, row).limits;
}

std::uint8_t DisplayCode(int conversion, int row) {
  return Field(conversion, row).code;
}

std::string_view MenuLine(int line) {
  return kMenuLines[static_cast<std::size_t>(line - 1)];
}

std::string_view DisplayUnit(int entry) {
  return kDisplayUnits[static_cast<std::size_t>(entry - 1)];
}

std::string_view VoltSuffix(int index) {
  return kVoltSuffixes[static_cast<std::size_t>(index - 1)];
}

std::string_view WattSuffix(int index) {
  return kWattSuffixes[static_cast<std::size_t>(index - 1)];
}

double SuffixMultiplier(int index) {
  return kSuffixMultipliers[static_cast<std::size_t>(index - 1)];
}

FormCaption Caption(int conversion) {
  for (const NumberedCaption& entry : kCaptions) {
    if (entry.conversion == conversion) return entry.caption;
  }
  return {};
}

}  // namespace logarix::conversions
