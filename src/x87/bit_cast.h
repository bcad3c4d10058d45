#pragma once
// std::bit_cast, which the C++ library of Emscripten 3.1 does not have yet.

#include <type_traits>

namespace logarix::x87 {

template <typename To, typename From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To BitCast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

}  // namespace logarix::x87
