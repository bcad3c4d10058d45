#pragma once
// Input named in a message for people: the terminal that shows the message
// must never receive a control sequence from it.

#include <string>
#include <string_view>

namespace logarix::platform {

// text in single quotes, with every byte that is not printable ASCII shown
// as \xNN.
std::string Quoted(std::string_view text);

}  // namespace logarix::platform
