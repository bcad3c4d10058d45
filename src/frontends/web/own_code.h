#pragma once
// The program's own code as the page (or the node module) carries it, for
// the integrity self-check: the WebAssembly module's bytes, then the text of
// the script that holds it with the embedded module cut out. The script
// hands both over; they stay for the run.

#include <span>

namespace logarix::web {

// Empty when the script cannot say.
std::span<const unsigned char> OwnCode();

}  // namespace logarix::web
