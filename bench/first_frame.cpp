// The program on a pseudo-terminal, as an xterm would run it: the time from
// the start of the process to its first whole frame beside a static
// program that writes the same bytes, and to the program's question to the
// terminal on the way. Prints one JSON object.
//   first_frame RUNS FLOOR PROGRAM
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pty_session.h"

namespace {

using logarix::bench::NowMilliseconds;
using logarix::bench::PtySession;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

struct Timing {
  double frame = -1;  // milliseconds from the start of the process to the frame's last byte
  double asked = -1;  // to its question to the terminal, if it asked one
};

Timing TimeToBytes(const std::vector<std::string>& argv, std::size_t bytes) {
  const double start = NowMilliseconds();
  PtySession p(argv);
  while (p.output().size() < bytes)
    if (!p.read(2000)) return {};
  return {NowMilliseconds() - start, p.askedAt() < 0 ? -1 : p.askedAt() - start};
}

int Frame(int runs, const std::string& floor, const std::string& program) {
  std::string frame;
  {
    PtySession first({program});
    first.settle(300);
    frame = first.output();
  }
  if (frame.empty() || frame.find('\0') != std::string::npos) {
    std::fprintf(stderr, "first_frame: no frame to time\n");
    return 1;
  }
  std::vector<double> programTimes, askedTimes, floorTimes;
  for (int i = 0; i < runs; ++i) {
    const Timing timing = TimeToBytes({program}, frame.size());
    programTimes.push_back(timing.frame);
    askedTimes.push_back(timing.asked);
    floorTimes.push_back(TimeToBytes({floor, frame}, frame.size()).frame);
  }
  std::printf(
      "{\"frame_bytes\": %zu, \"program_ms\": %.3f, \"asked_ms\": %.3f, \"floor_ms\": %.3f}\n",
      frame.size(), Median(programTimes), Median(askedTimes), Median(floorTimes));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  if (argc == 4) return Frame(std::atoi(argv[1]), argv[2], argv[3]);
  std::fprintf(stderr, "usage: first_frame RUNS FLOOR PROGRAM\n");
  return 2;
}
