#pragma once
// A program on a fresh pseudo-terminal, as an xterm runs it: TERM is
// xterm-256color, and the device attributes query is answered. For the
// benchmarks that time or watch the real program.

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

namespace logarix::bench {

inline double NowMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

class PtySession {
 public:
  PtySession(const std::vector<std::string>& argv, int columns = 80, int rows = 25) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      setenv("TERM", "xterm-256color", 1);
      unsetenv("COLORTERM");
      unsetenv("TMUX");
      unsetenv("ESCDELAY");
      execv(args[0], args.data());
      _exit(127);
    }
  }
  ~PtySession() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    close(master_);
  }
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  pid_t pid() const { return pid_; }
  const std::string& output() const { return output_; }
  // When the device attributes were first asked for, or -1.
  double askedAt() const { return askedAt_; }

  void type(std::string_view keys) { (void)!write(master_, keys.data(), keys.size()); }

  // Reads what comes within the timeout; false when nothing came.
  bool read(int timeoutMilliseconds) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, timeoutMilliseconds) <= 0) return false;
    char buffer[16384];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    output_.append(buffer, static_cast<std::size_t>(n));
    // An xterm answers the device attributes, a VT220 with colour, and
    // nothing else it is asked.
    constexpr std::string_view kQuery = "\x1b[c";
    for (std::size_t at; (at = output_.find(kQuery, answered_)) != std::string::npos;) {
      if (askedAt_ < 0) askedAt_ = NowMilliseconds();
      type("\x1b[?62;22c");
      answered_ = at + kQuery.size();
    }
    return true;
  }

  // Reads until the program has been quiet for a while: it waits for a key.
  void settle(int quietMilliseconds = 500) {
    while (read(quietMilliseconds)) {
    }
  }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  std::string output_;
  std::size_t answered_ = 0;  // the output up to here holds no query left to answer
  double askedAt_ = -1;
};

}  // namespace logarix::bench
