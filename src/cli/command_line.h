#pragma once
// The port's command line: options beginning with -- are its own and are
// taken out before the colour arguments are judged. Which there are, and
// in which modes each is taken, is the table of cli/options.h.

#include <string>
#include <vector>

#include "platform/headless.h"

namespace logarix::cli {

enum class Mode { Terminal, Window, Keys, Calc, Help, Version };
enum class DumpFormat { Text, Json };

struct CommandLine {
  Mode mode = Mode::Terminal;
  std::string script;                   // --keys
  DumpFormat dump = DumpFormat::Text;   // --dump
  bool dumpGiven = false;               // ... asked for, not only the default
  std::string png;                      // --png FILE: the screen as a picture
  int scale = 0;                        // --scale N for the window, 0 to fit the display
  bool crt = false;                     // --crt: the window in a CRT's 4:3 shape
  platform::HeadlessOptions headless;   // --os-version, --display, --free-clusters
  std::string conversion;               // --calc N, or "-" for lines on standard input
  bool json = false;                    // --json
  std::vector<std::string> positional;  // colour arguments, or FIELD=TEXT for --calc
  std::string error;                    // a malformed command line, said in full
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// What this build offers of the optional frontends.
struct Frontends {
  bool png = false;
  bool window = false;
  bool terminal = false;  // the program itself: in the terminal, the console, or the browser page
};
extern const Frontends kBuiltFrontends;

}  // namespace logarix::cli
