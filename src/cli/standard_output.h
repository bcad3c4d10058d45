#pragma once
// The end of what a command line mode writes to standard output: the last
// flush and the close find out what a buffered write could not (a full
// disk, a closed descriptor, a reader that has gone).

#include <string_view>

namespace logarix::cli {

// Flushes and closes standard output. True when nothing was lost; else it
// says so on standard error, "logarix: OPTION: cannot write WHAT: reason",
// with the errno of an earlier failed write where one is given.
bool FinishStandardOutput(std::string_view option, std::string_view what, int writeError = 0);

// Writes text to standard output and finishes it as above; an empty text
// is left unwritten.
bool WriteStandardOutput(std::string_view option, std::string_view what, std::string_view text);

}  // namespace logarix::cli
