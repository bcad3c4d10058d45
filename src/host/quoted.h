#pragma once
// Raw input shown in a message for people: every byte that is not printable
// ASCII as \xNN, so that no control sequence reaches the user's terminal.

#include <cstddef>
#include <string>
#include <string_view>

namespace logarix::host {

std::string Printable(std::string_view text);

// Input longer than this is named by its start, not echoed: a message about
// a line of 100 MB is one line.
inline constexpr std::size_t kLongestQuoted = 64;
inline constexpr std::size_t kQuotedStart = 40;
inline constexpr std::size_t kQuotedWhole = std::string_view::npos;  // a path, say

// The same in quotes; a text longer than `longest` bytes as its start,
// "…" and its length: '1111…' (104857600 bytes).
std::string Quoted(std::string_view text, std::size_t longest = kLongestQuoted);

}  // namespace logarix::host
