#pragma once
// The program in a web page, started again whenever it ends.

#include "cli/command_line.h"

namespace logarix::cli {

// Never returns: the page lives as long as it is open.
[[noreturn]] void RunPage(const CommandLine& line);

}  // namespace logarix::cli
