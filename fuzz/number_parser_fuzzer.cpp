// The number parser, alone and as the recalculation uses it: any bytes as
// a typed text, and any 23 cells as the current field of any conversion's
// form, read back, cleaned up, parsed, scaled and checked.
//
// Input: a byte choosing the conversion, one choosing the field, then the
// text.

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <string_view>

#include "conversions/catalogue.h"
#include "conversions/form_state.h"
#include "conversions/number_parser.h"
#include "conversions/recalculate.h"
#include "fuzz_support.h"
#include "platform/headless.h"
#include "screen/screen.h"

namespace logarix::fuzz {
namespace {

constexpr int kExponentBound = 4999;  // exponents lie strictly inside +-4999
constexpr int kFieldCells = 23;       // columns 35 to 57, which are read back

// The syntax of a typed number, as the user is told it: blanks, a sign,
// digits with a point (at least one digit or the point), an exponent.
const std::regex kNumberSyntax(R"( *[+-]?([0-9]*\.?[0-9]*)([eE][+-]?([0-9]+))?)");

bool SameDouble(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// What the parser must say of a text, by the C library: accepted exactly
// when the syntax holds, the exponent is within its bounds and the number
// fits the extended format; the value then as strtod reads it.
void CheckAgainstTheLibrary(std::string_view text, const conversions::ParsedNumber& parsed) {
  const std::string s(text);
  std::smatch m;
  bool accepted = std::regex_match(s, m, kNumberSyntax) && m[1].length() > 0;
  if (accepted && m[3].matched) {
    const std::string digits = m[3].str();
    const std::size_t first = digits.find_first_not_of('0');
    accepted = first == std::string::npos ||
               (digits.size() - first <= 4 && std::stoi(digits.substr(first)) < kExponentBound);
  }
  if (accepted) accepted = std::isfinite(std::strtold(s.c_str(), nullptr));
  Require((parsed.status == 0) == accepted, "the parser accepts what the syntax allows");
  if (!accepted) return;
  char* end = nullptr;
  const double expected = std::strtod(s.c_str(), &end);
  if (end == s.c_str()) {  // "." or "-.": no digit at all is zero
    Require(parsed.value == 0, "a point alone is zero");
    return;
  }
  Require(SameDouble(parsed.value, expected), "the value is the nearest double");
}

struct Limits {
  double minimum, maximum;
};

Limits LimitsOf(std::string_view text) {
  const std::string s(text);
  const std::size_t to = s.find(" to ");
  return {std::strtod(s.substr(0, to).c_str(), nullptr),
          std::strtod(s.substr(to + 4).c_str(), nullptr)};
}

platform::HeadlessMachine* machine = nullptr;
std::string_view typed;
conversions::ParsedNumber parsed;

void Parse() {
  parsed = conversions::ParseNumber(typed);
}

// What a confirmation works on: a form's pieces of the program state.
struct Confirmation {
  screen::ScreenState Screen;
  conversions::FormState Form;
  conversions::CatalogueState Catalogue;
  int conversion = 1;
};

void Confirm(Confirmation& c) {
  conversions::Recalculate(c.Screen, c.Form, c.Catalogue, c.conversion);
}

// The field's cells hold the text, as typing or an older display left
// them; Enter confirms it.
void CheckTheFieldRead(int conversion, int row, std::string_view cells) {
  Confirmation c;
  c.conversion = conversion;
  c.Screen.machine = machine;
  c.Form.CurrentRow = static_cast<std::uint8_t>(row);
  c.Form.LastEditableRow = conversions::LastEditableRowOf(conversion);
  const conversions::CatalogueState& catalogue = c.Catalogue;
  screen::SetWindow(c.Screen, conversions::kFormLeft, conversions::kFormTop,
                    conversions::kFormRight, conversions::kFormBottom);
  screen::PutText(c.Screen, conversions::kValueColumn, static_cast<std::uint8_t>(row), cells);
  const Limits limits = LimitsOf(conversions::LimitsText(catalogue, conversion, row));
  const double before = conversions::FieldValue(catalogue, conversion, row);
  const unsigned beeps = machine->beeps;

  RequireNoFault(Confirm, c, "confirming a field never faults");

  const double after = conversions::FieldValue(catalogue, conversion, row);
  if (machine->beeps == beeps) {
    Require(std::isfinite(after), "an accepted entry is finite");
    Require(limits.minimum <= after && after <= limits.maximum, "an accepted entry is in limits");
  } else {
    Require(SameDouble(before, after), "a rejected entry leaves the value");
  }
  for (int r = conversions::kFirstFieldRow; r <= conversions::kLastFieldRow; ++r)
    Require(std::isfinite(conversions::FieldValue(catalogue, conversion, r)),
            "every field stays finite");
}

}  // namespace
}  // namespace logarix::fuzz

using namespace logarix;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::setlocale(LC_ALL, "C");
  static platform::HeadlessMachine headless({}, {});
  headless.enterTextMode();
  fuzz::machine = &headless;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 2 + 64) return -1;
  const int conversion = 1 + data[0] % conversions::kConversionCount;
  const int rows = conversions::LastEditableRowOf(conversion) - 1;
  const int row = conversions::kFirstFieldRow + data[1] % rows;
  fuzz::typed = std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2);

  fuzz::RequireNoFault(fuzz::Parse, "parsing never faults");
  fuzz::CheckAgainstTheLibrary(fuzz::typed, fuzz::parsed);

  std::string cells(fuzz::typed.substr(0, fuzz::kFieldCells));
  cells.resize(fuzz::kFieldCells, ' ');
  fuzz::CheckTheFieldRead(conversion, row, cells);
  return 0;
}
