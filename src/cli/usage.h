#pragma once
// --help and the short usage after a mistake, as plain text from the manual.

#include <string>

namespace logarix::cli {

// The whole help, every line at most kHelpWidth columns.
std::string HelpText();

// The ways to run the program, and where to read more.
std::string UsageSummary();

inline constexpr std::size_t kHelpWidth = 79;

}  // namespace logarix::cli
