#pragma once
// The one JSON string writer that every JSON output of the program uses.

#include <string>
#include <string_view>

namespace logarix::host {

// text in double quotes, with quotes, backslashes and control characters
// escaped. What is not UTF-8 becomes U+FFFD, one for each piece that cannot
// be completed to a character, so that the output is always valid UTF-8.
void AppendJsonString(std::string& out, std::string_view text);

// The same for a text that may be long, in pieces of about room bytes:
// whenever out has grown past room, spill(out, context) is called to take
// what it holds, and must leave it empty.
void AppendJsonString(std::string& out, std::string_view text, std::size_t room,
                      void (*spill)(std::string& out, void* context), void* context);

}  // namespace logarix::host
