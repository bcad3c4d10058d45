// The bench's probe, run by each terminal emulator in place of a shell:
// it asks the terminal for its 16 colours and its cursor colour, runs the
// program on a pseudo-terminal of the same size whose bytes it passes on
// both ways (keeping a copy of all the program wrote), asks for the colours
// again, and writes what it found:
//
//   terminal_bench_probe RESULTS OUTPUT PROGRAM [ARGUMENTS...]
//
// RESULTS gets three lines, written whole once the program has ended:
// "status N" (128 + the signal for a program a signal ended), "before" and
// "after" followed by the terminal's answers, bytes below 20h and above 7Eh
// (and the backslash) as \xHH. OUTPUT gets the program's output as it
// comes, and OUTPUT.size the terminal's size, "COLUMNS ROWS", before it.

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

// The 16 colours (OSC 4), the cursor's (OSC 12), then the primary device
// attributes, which every terminal answers last.
std::string ColourQueries() {
  std::string q;
  for (int entry = 0; entry < 16; ++entry) q += "\x1b]4;" + std::to_string(entry) + ";?\x1b\\";
  return q + "\x1b]12;?\x1b\\" + "\x1b[c";
}

constexpr auto kAnswerPatience = std::chrono::seconds(3);

volatile sig_atomic_t resized = 0;

void NoteResize(int) {
  resized = 1;
}

bool WriteAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t n = write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

// True once the answers hold the device attributes' answer, ESC [ ? ... c.
bool Complete(const std::string& answers) {
  const std::size_t at = answers.rfind("\x1b[?");
  return at != std::string::npos && answers.find('c', at) != std::string::npos;
}

std::string AskColours(int tty) {
  const std::string queries = ColourQueries();
  WriteAll(tty, queries.data(), queries.size());
  std::string answers;
  const auto deadline = std::chrono::steady_clock::now() + kAnswerPatience;
  while (!Complete(answers) && std::chrono::steady_clock::now() < deadline) {
    pollfd p{tty, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char chunk[512];
    const ssize_t n = read(tty, chunk, sizeof chunk);
    if (n > 0) answers.append(chunk, static_cast<std::size_t>(n));
  }
  return answers;
}

std::string Escaped(std::string_view bytes) {
  std::string out;
  char hex[8];
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b > 0x7E || b == '\\') {
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

// The program on a pseudo-terminal of the terminal's size, in a session of
// its own; returns its end of the terminal, or -1.
int StartProgram(int tty, char** argv, pid_t& child) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return -1;
  winsize size{};
  ioctl(tty, TIOCGWINSZ, &size);
  ioctl(master, TIOCSWINSZ, &size);
  const std::string slave = ptsname(master);
  child = fork();
  if (child == 0) {
    setsid();
    const int fd = open(slave.c_str(), O_RDWR);
    ioctl(fd, TIOCSCTTY, 0);
    dup2(fd, STDIN_FILENO);
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    close(fd);
    close(master);
    execvp(argv[0], argv);
    _exit(127);
  }
  return master;
}

// Passes the bytes on both ways until the program has ended and its
// terminal has nothing more; returns its status as a shell gives it.
int Relay(int tty, int master, pid_t child, int output) {
  int status = -1;
  bool ended = false;
  char chunk[4096];
  for (;;) {
    if (resized) {
      resized = 0;
      winsize size{};
      if (ioctl(tty, TIOCGWINSZ, &size) == 0) ioctl(master, TIOCSWINSZ, &size);
    }
    pollfd p[2] = {{master, POLLIN, 0}, {tty, POLLIN, 0}};
    const int ready = poll(p, 2, ended ? 0 : 100);
    if (ready < 0 && errno != EINTR) break;
    if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      const ssize_t n = read(master, chunk, sizeof chunk);
      if (n > 0) {
        WriteAll(tty, chunk, static_cast<std::size_t>(n));
        WriteAll(output, chunk, static_cast<std::size_t>(n));
      } else if (ended) {
        break;
      }
    } else if (ended) {
      break;
    }
    if (p[1].revents & POLLIN) {
      const ssize_t n = read(tty, chunk, sizeof chunk);
      if (n > 0) WriteAll(master, chunk, static_cast<std::size_t>(n));
    }
    int wstatus = 0;
    if (!ended && waitpid(child, &wstatus, WNOHANG) == child) {
      ended = true;
      status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    }
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: terminal_bench_probe RESULTS OUTPUT PROGRAM [ARGUMENTS...]\n", stderr);
    return 2;
  }
  const std::string results = argv[1];
  const int output = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int tty = STDIN_FILENO;
  termios found{};
  if (output < 0 || tcgetattr(tty, &found) != 0) return 2;
  termios raw = found;
  cfmakeraw(&raw);
  tcsetattr(tty, TCSANOW, &raw);
  signal(SIGWINCH, NoteResize);

  const std::string before = AskColours(tty);
  winsize size{};
  ioctl(tty, TIOCGWINSZ, &size);
  if (FILE* f = std::fopen((std::string(argv[2]) + ".size").c_str(), "w")) {
    std::fprintf(f, "%d %d\n", size.ws_col, size.ws_row);
    std::fclose(f);
  }
  pid_t child = -1;
  const int master = StartProgram(tty, argv + 3, child);
  const int status = master >= 0 ? Relay(tty, master, child, output) : -1;
  const std::string after = AskColours(tty);
  tcsetattr(tty, TCSANOW, &found);

  const std::string part = results + ".part";
  if (FILE* f = std::fopen(part.c_str(), "w")) {
    std::fprintf(f, "status %d\nbefore %s\nafter %s\n", status, Escaped(before).c_str(),
                 Escaped(after).c_str());
    std::fclose(f);
    std::rename(part.c_str(), results.c_str());
  }
  return 0;
}
