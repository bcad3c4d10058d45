#include "host/quoted.h"

#include <cstdio>

namespace logarix::host {

std::string Printable(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

std::string Quoted(std::string_view text, std::size_t longest) {
  constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026
  const bool cut = text.size() > longest;
  std::string out = "'";
  out += Printable(cut ? text.substr(0, kQuotedStart) : text);
  if (cut) out += kEllipsis;
  out += '\'';
  if (cut) out += " (" + std::to_string(text.size()) + " bytes)";
  return out;
}

}  // namespace logarix::host
