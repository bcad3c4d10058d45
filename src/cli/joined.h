#pragma once
// Texts joined into one, each appended in turn: written so rather than as
// "x" + std::string(y), whose inlined copies g++ 12 takes for an overlap (a
// false -Wrestrict warning where it optimises without link-time inlining).

#include <initializer_list>
#include <string>
#include <string_view>

namespace logarix::cli {

inline std::string Joined(std::initializer_list<std::string_view> parts) {
  std::size_t size = 0;
  for (const std::string_view part : parts) size += part.size();
  std::string joined;
  joined.reserve(size);
  for (const std::string_view part : parts) joined += part;
  return joined;
}

}  // namespace logarix::cli
