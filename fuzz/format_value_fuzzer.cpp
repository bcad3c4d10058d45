// The display texts: FormatValue over any double and any display code, and
// the fixed-point text of the rewritten limits over any double, width and
// number of decimals. The number a text shows must read back as the value,
// to the digits it shows.
//
// Input: the double's eight bytes, the display code, the width and the
// decimals.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "conversions/format_value.h"
#include "fuzz_support.h"

namespace logarix::fuzz {
namespace {

constexpr double kFixedPointLimit = 1e36;  // below it the digits are shown in full

// The prefixes of watts and volts, pico to mega, as the user reads them.
double PrefixFactor(char letter) {
  switch (letter) {
    case 'p':
      return 1e-12;
    case 'n':
      return 1e-9;
    case '\xE6':  // micro
      return 1e-6;
    case 'm':
      return 1e-3;
    case 'k':
      return 1e3;
    case 'M':
      return 1e6;
    default:
      return 1;
  }
}

bool Prefixed(std::uint8_t code) {
  return code == 1 || code == 8;  // watts, volts
}
bool InUse(std::uint8_t code) {
  return Prefixed(code) || (code >= 11 && code <= 18);
}

// The number a text starts with (after blanks), commas taken out, and the
// decimals it shows; the rest is left in `rest`.
double ShownNumber(std::string_view text, int& decimals, std::string_view& rest) {
  std::string number;
  std::size_t i = text.find_first_not_of(' ');
  Require(i != std::string_view::npos, "a text shows a number");
  decimals = -1;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ',') continue;
    if (c == '.') decimals = 0;
    if (!(c == '-' || c == '.' || (c >= '0' && c <= '9'))) break;
    if (decimals >= 0 && c != '.') ++decimals;
    number += c;
  }
  rest = text.substr(i);
  if (decimals < 0) decimals = 0;
  return std::strtod(number.c_str(), nullptr);
}

// Half a unit of the last shown decimal, at the scale of the prefix, with
// room for the scaling through exp.
void RequireShows(double value, double shown, int decimals, double factor, const char* what) {
  const double tolerance = 0.5 * std::pow(10.0, -decimals) * factor * (1 + 1e-9);
  Require(std::fabs(shown * factor - value) <= tolerance + std::fabs(value) * 1e-12, what);
}

double value;
std::uint8_t code;
conversions::ValueText text;

void Format() {
  text = conversions::FormatValue(value, code);
}

void CheckFormatValue() {
  RequireNoFault(Format, "formatting never trips a trap");
  const std::string_view shown = text.view();
  Require(shown.size() >= 3 && shown.ends_with("  "), "every text ends in two blanks");
  for (unsigned char c : shown)
    Require(c >= 0x20 && c != 0x7F, "a text holds no control character");
  Require(conversions::FormatValue(value, code).view() == shown, "the same value, the same text");
  if (!InUse(code) || !std::isfinite(value)) return;

  int decimals = 0;
  std::string_view rest;
  const double number = ShownNumber(shown, decimals, rest);
  if (std::fabs(value) >= kFixedPointLimit) {
    Require(rest.starts_with('E'), "a huge value is shown with an exponent");
    const double scaled = value / std::pow(10.0, std::atoi(std::string(rest.substr(1)).c_str()));
    Require(std::fabs(number - scaled) <= 5e-4 + 1e-12, "the exponent form reads back");
    return;
  }
  if (Prefixed(code)) Require(rest.size() >= 3, "watts and volts show their unit");
  const double factor = Prefixed(code) ? PrefixFactor(rest[1]) : 1;
  RequireShows(value, number, decimals, factor, "the text reads back as the value");
}

void CheckFixedPoint(int width, int decimals) {
  const conversions::ValueText fixed = conversions::FixedPointText(value, width, decimals);
  const std::string_view shown = fixed.view();
  Require(shown.size() >= static_cast<std::size_t>(width < 64 ? width : 64), "padded to width");
  const int clamped = decimals < 0 ? 0 : decimals > 18 ? 18 : decimals;
  if (!std::isfinite(value) || std::fabs(value) >= kFixedPointLimit ||
      std::fabs(value) * std::pow(10.0, clamped) >= 1e37)
    return;  // in scientific notation, as FormatValue's huge values
  int shownDecimals = 0;
  std::string_view rest;
  const double number = ShownNumber(shown, shownDecimals, rest);
  Require(shownDecimals == clamped, "as many decimals as asked for");
  Require(rest.empty(), "nothing after the number");
  RequireShows(value, number, clamped, 1, "the fixed-point text reads back as the value");
}

}  // namespace
}  // namespace logarix::fuzz

using namespace logarix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size != sizeof(double) + 3) return -1;
  std::memcpy(&fuzz::value, data, sizeof(double));
  // No arithmetic makes a signalling NaN, and merely comparing one traps.
  if (std::isnan(fuzz::value)) fuzz::value = std::copysign(NAN, fuzz::value);
  fuzz::code = data[8];
  fuzz::CheckFormatValue();
  fuzz::CheckFixedPoint(data[9] % 72, static_cast<int>(data[10] % 24) - 2);
  return 0;
}
