#include "conversions/recalculate.h"

#include <array>
#include <cmath>
#include <limits>
#include <string_view>

#include "conversions/catalogue.h"
#include "conversions/computation_steps.h"
#include "conversions/form_state.h"
#include "conversions/format_value.h"
#include "conversions/number_parser.h"
#include "conversions/power.h"
#include "platform/machine.h"
#include "screen/screen.h"

namespace logarix::conversions {
namespace {

using screen::PutText;

constexpr std::array<void (*)(screen::ScreenState&, const FormState&, CatalogueState&),
                     kConversionCount>
    kSteps = {
        VoltageRatioStep,  PowerRatioStep, PowerLevelStep, VoltsAcrossZoStep,
        DbMillivoltStep,   VswrStep,       ExtraLossStep,  NoiseStep,
        CascadedNoiseStep, PathLossStep,   DishGainStep,   YagiGainStep,
};

// The field's cells 35..57 are read back; a rejected field is cleared over
// 24 cells, a redisplayed one over the 22 that it shows.
constexpr std::uint8_t kReadStart = kValueColumn - 1;
constexpr std::uint8_t kReadCount = 23;
constexpr std::string_view kRejectedBlanks = "                        ";
constexpr std::size_t kShownLength = 22;
constexpr std::string_view kShownBlanks = kRejectedBlanks.substr(0, kShownLength);

// The letters that start a unit text; E6h is micro.
constexpr std::string_view kUnitLetters = "MVWkmnp\xE6";
constexpr int kNoSuffix = 7;

constexpr unsigned kBeepHz = 877;
constexpr std::uint32_t kBeepMicroseconds = 400'000;

// Rounding an extended value to a double overflows from here on.
constexpr Extended kDoubleOverflowEdge = 0x1.fffffffffffff8p+1023L;

struct Limits {
  double minimum = 0;
  double maximum = 0;
};

// The minimum stands before the blank ahead of "to", the maximum in the
// five characters after "to". Their parse status is not looked at.
Limits ReadLimits(std::string_view limits) {
  const std::size_t to = limits.find('t');
  if (to == std::string_view::npos || to == 0) return {};
  return {ParseNumber(limits.substr(0, to - 1)).value, ParseNumber(limits.substr(to + 2, 5)).value};
}

// Every recalculation reads its field's limits, which change only where the
// antenna steps rewrite them: the latest reading of each field's is kept
// with the text it was read from.
struct ReadingOfLimits {
  screen::ShortText<13> text;
  bool read = false;
  Limits limits;
};
std::array<std::array<ReadingOfLimits, kLastFieldRow + 1>, kConversionCount + 1> readingsOfLimits;

Limits LimitsOf(const CatalogueState& Catalogue, int conversion, std::uint8_t row) {
  const std::string_view text = LimitsText(Catalogue, conversion, row);
  ReadingOfLimits& reading = readingsOfLimits[conversion][row];
  if (!reading.read || reading.text.view() != text) {
    reading.limits = ReadLimits(text);
    reading.text.assign(text);
    reading.read = true;
  }
  return reading.limits;
}

constexpr std::array<bool, 256> kIsUnitLetter = [] {
  std::array<bool, 256> is{};
  for (char c : kUnitLetters) is[static_cast<std::uint8_t>(c)] = true;
  return is;
}();

// Only conversions 3 to 5 know unit prefixes, and only as the exact
// two-letter suffix: "5 m" and "5 W" scale by 1.
int SuffixIndex(std::string_view field, int conversion) {
  if (conversion < 3 || conversion > 5) return kNoSuffix;
  std::size_t letter = 0;
  while (letter < field.size() && !kIsUnitLetter[static_cast<std::uint8_t>(field[letter])])
    ++letter;
  const std::string_view unit = letter == field.size() ? "" : field.substr(letter, 2);
  for (int i = 1; i < kNoSuffix; ++i) {
    if (unit == (conversion == 3 ? WattSuffix(i) : VoltSuffix(i))) return i;
  }
  return kNoSuffix;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Drops the unit, blanks and any trailing sign, point or exponent letter,
// then every comma.
void CleanUp(screen::ShortText<25>& field) {
  while (field.length > 0 && !IsDigit(field.back())) --field.length;
  for (std::size_t i = field.length; i-- > 0;) {
    if (field.chars[i] == ',') field.erase(i);
  }
}

// The product in extended precision, held as a double; one beyond the
// doubles becomes an infinity, which no limits admit.
double Scaled(double value, double multiplier) {
  const Extended product = Ext(value) * multiplier;
  if (platform::Abs(product) >= kDoubleOverflowEdge) {
    return product < 0 ? -std::numeric_limits<double>::infinity()
                       : std::numeric_limits<double>::infinity();
  }
  return Stored(product);
}

void ShowValue(screen::ScreenState& Screen, const CatalogueState& Catalogue, int conversion,
               std::uint8_t row, std::string_view blanks,
               std::size_t maxLength = std::string_view::npos) {
  PutText(Screen, kValueColumn, row, blanks);
  const ValueText& text =
      FormatValue(FieldValue(Catalogue, conversion, row), DisplayCode(conversion, row));
  PutText(Screen, kValueColumn, row, text.view().substr(0, maxLength));
}

}  // namespace

void Beep(platform::Machine& machine) {
  machine.tone(kBeepHz, kBeepMicroseconds);
}

void Recalculate(screen::ScreenState& Screen, FormState& Form, CatalogueState& Catalogue,
                 int conversion) {
  const std::uint8_t row = Form.CurrentRow;
  const Limits limits = LimitsOf(Catalogue, conversion, row);

  screen::ReadFieldText(Screen, kReadStart, kReadCount, row);
  const int suffix = SuffixIndex(Screen.FieldText.view(), conversion);
  CleanUp(Screen.FieldText);
  const ParsedNumber entry = ParseNumber(Screen.FieldText.view());
  const double value = Scaled(entry.value, SuffixMultiplier(suffix));

  if (entry.status == 0 && limits.minimum <= value && value <= limits.maximum) {
    FieldValue(Catalogue, conversion, row) = value;  // the typed text stays on screen as it is
  } else {
    Beep(*Screen.machine);
    ShowValue(Screen, Catalogue, conversion, row, kRejectedBlanks);  // not shortened
    Form.CursorColumn = static_cast<std::uint8_t>(Screen.TextEndColumn - 2);
  }

  kSteps[conversion - 1](Screen, Form, Catalogue);

  for (std::uint8_t other = kFirstFieldRow; other <= kLastFieldRow; ++other) {
    if (other != row) ShowValue(Screen, Catalogue, conversion, other, kShownBlanks, kShownLength);
  }
  Form.EditedFlag = 0;
}

}  // namespace logarix::conversions
