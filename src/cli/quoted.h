#pragma once
// Raw input shown in a message: bytes that do not print as \xNN, so that a
// control byte never reaches the user's terminal.

#include <string>
#include <string_view>

namespace logarix::cli {

std::string Printable(std::string_view text);

// The same in quotes.
std::string Quoted(std::string_view text);

}  // namespace logarix::cli
