// Wakeups while idle: the program on a pseudo-terminal, left alone on each
// screen for a while, and the context switches and CPU time it took in
// that time (from /proc). An idle screen should take none.
//
//   idle_wakeups [--seconds N] [BINARY]      default: 10 s, the built logarix

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "process_usage.h"
#include "pty_session.h"

namespace {

struct Screen {
  const char* name;
  int columns;
  int rows;
  const char* keys;  // typed once the program shows its first frame
};

constexpr Screen kScreens[] = {
    {"menu", 80, 25, ""},
    {"form (conversion 3)", 80, 25, "3"},
    {"help from the menu", 80, 25, "\x1bOP"},
    {"help from a form", 80, 25, "3\x1bOP"},
    {"notice (79 x 25)", 79, 25, ""},
    {"user-break screen", 80, 25, "\x03"},
};

}  // namespace

int main(int argc, char** argv) {
  int seconds = 10;
  std::string binary = LOGARIX_BINARY;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = std::atoi(argv[++i]);
    } else {
      binary = argv[i];
    }
  }
  std::printf("%s, idle %d s per screen\n\n", binary.c_str(), seconds);
  std::printf("| screen | wakeups | CPU time |\n|---|---|---|\n");
  for (const Screen& screen : kScreens) {
    logarix::bench::PtySession session({binary}, screen.columns, screen.rows);
    session.settle();
    session.type(screen.keys);
    session.settle();
    logarix::bench::PrintIdleRow(screen.name, session.pid(), seconds);
  }
  return 0;
}
