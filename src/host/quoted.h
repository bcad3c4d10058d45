#pragma once
// Raw input shown in a message for people: every byte that is not printable
// ASCII as \xNN, so that no control sequence reaches the user's terminal.

#include <string>
#include <string_view>

namespace logarix::host {

std::string Printable(std::string_view text);

// The same in quotes.
std::string Quoted(std::string_view text);

}  // namespace logarix::host
