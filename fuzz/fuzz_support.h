#pragma once
// What the fuzz targets share: how a broken invariant ends the run, so that
// libFuzzer keeps the input that broke it, and the checks of texts meant for
// people and for JSON readers.

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/program_end.h"

namespace logarix::fuzz {

// Names what broke and aborts; libFuzzer saves the input as a crash.
[[noreturn]] inline void Broken(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

inline void Require(bool holds, const char* what) {
  if (!holds) Broken(what);
}

inline bool IsPrintableAscii(std::string_view text) {
  for (unsigned char c : text)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

// A message may name any input, but only as printable ASCII, with an
// ellipsis (U+2026) where a long one is cut.
inline bool IsMessageText(std::string_view text) {
  constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (text.substr(i).starts_with(kEllipsis)) {
      i += kEllipsis.size() - 1;
    } else if (c < 0x20 || c > 0x7E) {
      return false;
    }
  }
  return true;
}

// Well-formed UTF-8: no stray continuation byte, no overlong form, no
// surrogate, nothing above U+10FFFF.
inline bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int more = 0;
    unsigned code = 0, least = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      more = 1, code = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      more = 2, code = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      more = 3, code = lead & 0x07, least = 0x10000;
    } else {
      return false;
    }
    if (i + more >= text.size()) return false;
    for (int k = 1; k <= more; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      code = code << 6 | (c & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += more + 1;
  }
  return true;
}

// The program's code runs with the floating-point traps on: a trap there is
// a fault the user would see as the crash screen.
inline void RequireNoFaultIn(const platform::ExitState& ended, const char* what) {
  if (ended.code != 0) {
    std::fprintf(stderr, "fault %u\n", static_cast<unsigned>(ended.code));
    Broken(what);
  }
}

inline void RequireNoFault(void (*body)(), const char* what) {
  RequireNoFaultIn(platform::RunGuarded(body), what);
}

template <typename Context>
void RequireNoFault(void (*body)(Context&), Context& context, const char* what) {
  RequireNoFaultIn(platform::RunGuarded(body, context), what);
}

}  // namespace logarix::fuzz
