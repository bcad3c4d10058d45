#pragma once
// Raw input shown in a message: in quotes, bytes that do not print as \xNN,
// so that a control byte never reaches the user's terminal.

#include <string>
#include <string_view>

namespace logarix::cli {

std::string Quoted(std::string_view text);

}  // namespace logarix::cli
