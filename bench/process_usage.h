#pragma once
// The wakeups and CPU time a process has taken so far, from /proc: the
// measure of the idle benchmarks, and the row of their table. Linux only.

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

namespace logarix::bench {

struct Usage {
  long switches = 0;  // voluntary and involuntary context switches
  long ticks = 0;     // user and system CPU time, in clock ticks
};

inline Usage UsageOf(pid_t pid) {
  Usage usage;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("voluntary_ctxt_switches:") ||
        line.starts_with("nonvoluntary_ctxt_switches:"))
      usage.switches += std::atol(line.substr(line.find(':') + 1).c_str());
  }
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  // Fields 14 and 15 (utime, stime) follow the command name in parentheses.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i >= 14) usage.ticks += std::atol(field.c_str());
  return usage;
}

// Leaves the process alone for a while and prints what it took meanwhile:
// a row of the table "| screen | wakeups | CPU time |".
inline void PrintIdleRow(const char* screen, pid_t pid, int seconds) {
  const Usage before = UsageOf(pid);
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const Usage after = UsageOf(pid);
  std::printf(
      "| %s | %ld | %.2f s |\n", screen, after.switches - before.switches,
      static_cast<double>(after.ticks - before.ticks) / static_cast<double>(sysconf(_SC_CLK_TCK)));
  std::fflush(stdout);
}

}  // namespace logarix::bench
