#include "platform/keys.h"

#include <array>
#include <string_view>

#include "platform/cp437.h"

namespace logarix::platform {
namespace {

// Rows of the US keyboard: unshifted and shifted characters with the scan
// code of their first key; consecutive keys have consecutive scan codes.
struct KeyRun {
  std::string_view plain;
  std::string_view shifted;
  std::uint8_t firstScan;
};
constexpr KeyRun kRuns[] = {
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
    {" ", " ", kScanSpace},
};

// Scan codes of the printable characters 20h..7Eh, built from the rows.
constexpr std::array<std::uint8_t, 0x7F> kPrintableScanCodes = [] {
  std::array<std::uint8_t, 0x7F> scans{};
  for (const KeyRun& run : kRuns) {
    for (std::size_t i = 0; i < run.plain.size(); ++i) {
      scans[static_cast<std::uint8_t>(run.plain[i])] = static_cast<std::uint8_t>(run.firstScan + i);
      scans[static_cast<std::uint8_t>(run.shifted[i])] =
          static_cast<std::uint8_t>(run.firstScan + i);
    }
  }
  return scans;
}();

}  // namespace

KeyStroke PrintableKey(char c) {
  const auto code = static_cast<std::uint8_t>(c);
  return {code, code < kPrintableScanCodes.size() ? kPrintableScanCodes[code] : std::uint8_t{0}};
}

std::optional<KeyStroke> TypedKey(char32_t c) {
  const std::optional<std::uint8_t> code = Cp437Code(c);
  if (!code || *code == kCharGreyExtended) return std::nullopt;
  if (*code < 0x80) return PrintableKey(static_cast<char>(*code));
  return KeyStroke{*code, 0};
}

}  // namespace logarix::platform
