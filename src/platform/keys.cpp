#include "platform/keys.h"

#include <string_view>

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

}  // namespace

KeyStroke PrintableKey(char c) {
  const auto code = static_cast<std::uint8_t>(c);
  for (const KeyRun& run : kRuns) {
    for (std::size_t i = 0; i < run.plain.size(); ++i) {
      if (run.plain[i] == c || run.shifted[i] == c)
        return {code, static_cast<std::uint8_t>(run.firstScan + i)};
    }
  }
  return {code, 0};
}

}  // namespace logarix::platform
