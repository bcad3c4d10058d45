#pragma once
// A length-prefixed text of fixed capacity, in code page 437 bytes.

#include <array>
#include <cstdint>
#include <string_view>

namespace logarix::screen {

template <std::size_t Capacity>
struct ShortText {
  std::uint8_t length = 0;
  std::array<char, Capacity> chars{};

  constexpr std::string_view view() const { return {chars.data(), length}; }
  constexpr void assign(std::string_view text) {
    length = static_cast<std::uint8_t>(text.size() < Capacity ? text.size() : Capacity);
    for (std::size_t i = 0; i < length; ++i) chars[i] = text[i];
  }
  void append(char c) {
    if (length < Capacity) chars[length++] = c;
  }
  void erase(std::size_t position) {  // 0-based
    for (std::size_t i = position; i + 1 < length; ++i) chars[i] = chars[i + 1];
    --length;
  }
  char back() const { return chars[length - 1]; }
};

}  // namespace logarix::screen
