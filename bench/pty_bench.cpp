// The program on a pseudo-terminal, as an xterm would run it: the time from
// the start of the process to its first whole frame beside a static
// program that writes the same bytes, and what it does while it waits for
// a key in each screen. Prints one JSON object.
//   pty_bench frame RUNS FLOOR PROGRAM
//   pty_bench idle SECONDS PROGRAM
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kAttributesQuery = "\x1b[c";
constexpr std::string_view kAttributesReply = "\x1b[?62;22c";  // a VT220 with ANSI colour
constexpr std::string_view kF1 = "\x1bOP";
constexpr int kSettledMilliseconds = 300;  // no output for this long: the program waits

double NowMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A process on the slave side of a fresh 80 x 25 pseudo-terminal.
struct PtyProcess {
  int master = -1;
  pid_t pid = -1;
  std::string output;
  std::size_t answered = 0;  // the output up to here holds no query left to answer
  double askedAt = -1;       // when the first query came, from the clock of NowMilliseconds

  PtyProcess(const std::vector<std::string>& argv) {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master);
    unlockpt(master);
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    ioctl(master, TIOCSWINSZ, &size);
    const std::string slave = ptsname(master);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid = fork();
    if (pid == 0) {
      setsid();
      const int tty = open(slave.c_str(), O_RDWR);
      ioctl(tty, TIOCSCTTY, 0);
      dup2(tty, 0);
      dup2(tty, 1);
      dup2(tty, 2);
      close(master);
      setenv("TERM", "xterm-256color", 1);
      unsetenv("COLORTERM");
      unsetenv("ESCDELAY");
      execv(args[0], args.data());
      _exit(127);
    }
  }
  ~PtyProcess() {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(master);
  }

  void type(std::string_view bytes) { (void)!write(master, bytes.data(), bytes.size()); }

  // Reads what is there within the timeout; false when nothing came.
  bool read(int timeoutMilliseconds) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, timeoutMilliseconds) <= 0) return false;
    char buffer[16384];
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) return false;
    output.append(buffer, static_cast<std::size_t>(n));
    // An xterm answers the device attributes and nothing else it is asked.
    for (std::size_t at; (at = output.find(kAttributesQuery, answered)) != std::string::npos;) {
      if (askedAt < 0) askedAt = NowMilliseconds();
      type(kAttributesReply);
      answered = at + kAttributesQuery.size();
    }
    return true;
  }

  void settle() {
    while (read(kSettledMilliseconds)) {
    }
  }
};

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
  PtyProcess p(argv);
  while (p.output.size() < bytes)
    if (!p.read(2000)) return {};
  return {NowMilliseconds() - start, p.askedAt < 0 ? -1 : p.askedAt - start};
}

int Frame(int runs, const std::string& floor, const std::string& program) {
  std::string frame;
  {
    PtyProcess first({program});
    first.settle();
    frame = first.output;
  }
  if (frame.empty() || frame.find('\0') != std::string::npos) {
    std::fprintf(stderr, "pty_bench: no frame to time\n");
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

// Times scheduled (context switches) and CPU seconds of a process so far.
struct Activity {
  long switches = 0;
  double cpuSeconds = 0;
};

Activity ActivityOf(pid_t pid) {
  Activity a;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("voluntary_ctxt_switches:") ||
        line.starts_with("nonvoluntary_ctxt_switches:"))
      a.switches += std::atol(line.substr(line.find(':') + 1).c_str());
  }
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i == 14 || i == 15) ticks += std::atol(field.c_str());  // utime, stime
  a.cpuSeconds = static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
  return a;
}

int Idle(int seconds, const std::string& program) {
  struct Screen {
    const char* name;
    std::string_view keys;
  };
  const Screen screens[] = {{"menu", ""}, {"form", "3"}, {"help", kF1}};
  std::vector<PtyProcess*> processes;
  std::vector<Activity> before;
  for (const Screen& s : screens) {
    auto* p = new PtyProcess({program});
    p->settle();
    p->type(s.keys);
    p->settle();
    processes.push_back(p);
  }
  for (PtyProcess* p : processes) before.push_back(ActivityOf(p->pid));
  sleep(static_cast<unsigned>(seconds));
  std::printf("{\"seconds\": %d", seconds);
  for (std::size_t i = 0; i < processes.size(); ++i) {
    const Activity after = ActivityOf(processes[i]->pid);
    std::printf(", \"%s\": {\"wakeups\": %ld, \"cpu_seconds\": %.2f}", screens[i].name,
                after.switches - before[i].switches, after.cpuSeconds - before[i].cpuSeconds);
    delete processes[i];
  }
  std::printf("}\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "frame" && argc == 5) return Frame(std::atoi(argv[2]), argv[3], argv[4]);
  if (mode == "idle" && argc == 4) return Idle(std::atoi(argv[2]), argv[3]);
  std::fprintf(stderr,
               "usage: pty_bench frame RUNS FLOOR PROGRAM\n"
               "       pty_bench idle SECONDS PROGRAM\n");
  return 2;
}
