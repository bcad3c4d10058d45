#include "host/json.h"

#include <algorithm>

namespace logarix::host {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The bytes at the start of a text that make one UTF-8 character, or, where
// they make none, the longest start of one that cannot be completed (at
// least one byte): each such piece becomes one replacement character.
struct Utf8Piece {
  std::size_t length = 1;
  bool valid = false;
};

Utf8Piece NextUtf8Piece(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t continuations = 0;
  // The second byte's range excludes overlong forms, surrogates and code
  // points beyond U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  if (lead < 0x80) {
    return {1, true};
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    continuations = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    continuations = 2;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    continuations = 3;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {1, false};
  }
  for (std::size_t i = 1; i <= continuations; ++i) {
    if (i == text.size()) return {i, false};
    const auto next = static_cast<unsigned char>(text[i]);
    if (next < low || next > high) return {i, false};
    low = 0x80;
    high = 0xBF;
  }
  return {continuations + 1, true};
}

// Between the quotes.
void AppendJsonText(std::string& out, std::string_view text) {
  std::size_t plain = 0;  // start of the bytes not yet appended that go out as they are
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
      ++i;
      continue;
    }
    Utf8Piece piece;
    if (c >= 0x80) {
      piece = NextUtf8Piece(text.substr(i));
      if (piece.valid) {
        i += piece.length;
        continue;
      }
    }
    out.append(text.data() + plain, i - plain);
    if (c >= 0x80) {
      out += kReplacement;
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else {
      out += "\\u00";
      out += kHexDigits[c >> 4];
      out += kHexDigits[c & 15];
    }
    i += piece.length;
    plain = i;
  }
  out.append(text.data() + plain, text.size() - plain);
}

bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  AppendJsonText(out, text);
  out += '"';
}

void AppendJsonString(std::string& out, std::string_view text, std::size_t room,
                      void (*spill)(std::string& out, void* context), void* context) {
  out += '"';
  const std::size_t step = room > 0 ? room : 1;
  while (!text.empty()) {
    // A cut before a byte that is no continuation, or after three of them,
    // falls between two pieces: the pieces give what the whole would.
    std::size_t cut = std::min(text.size(), step);
    for (int k = 0; k < 3 && cut < text.size() && IsContinuation(text[cut]); ++k) ++cut;
    AppendJsonText(out, text.substr(0, cut));
    text.remove_prefix(cut);
    if (out.size() > room) spill(out, context);
  }
  out += '"';
}

}  // namespace logarix::host
