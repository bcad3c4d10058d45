#pragma once
// The one JSON string writer that every JSON output of the program uses.

#include <string>
#include <string_view>

namespace logarix::platform {

// text in double quotes, with quotes, backslashes and control characters
// escaped.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace logarix::platform
