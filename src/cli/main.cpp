#include "cli/main.h"

#include <cstdio>

#include "cli/calc.h"
#include "cli/command_line.h"
#include "cli/keys_run.h"

namespace logarix::cli {

int Main(int argc, const char* const* argv) {
  const CommandLine line = ParseCommandLine(argc, argv);
  if (!line.error.empty()) {
    std::fprintf(stderr, "logarix: %s\n%s", line.error.c_str(), kUsage);
    return 2;
  }
  switch (line.mode) {
    case Mode::Help:
      std::fputs(kUsage, stdout);
      return 0;
    case Mode::Version:
      std::puts("logarix 1.0");
      return 0;
    case Mode::Keys:
      return RunKeys(line);
    case Mode::Calc:
      return RunCalc(line);
    case Mode::Terminal:
      break;
  }
  std::fprintf(stderr, "logarix: this mode is not available yet\n");
  return 2;
}

}  // namespace logarix::cli
