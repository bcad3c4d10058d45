#pragma once

namespace logarix::cli {

// The whole command line; returns the process exit status.
int Main(int argc, const char* const* argv);

}  // namespace logarix::cli
