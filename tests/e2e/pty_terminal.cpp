#include "e2e/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "e2e/terminal_identity.h"
#include "e2e/tmux_session.h"

namespace logarix::e2e {
namespace {

constexpr std::string_view kKittyQuery = "\x1b[?u";
constexpr std::string_view kSynchronisedQuery = "\x1b[?2026$p";
constexpr std::string_view kAttributesQuery = "\x1b[c";
constexpr std::string_view kResizeRequest = "\x1b[8;";

bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace

PtyTerminal::PtyTerminal(PtyOptions options) : options_(std::move(options)) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  grantpt(master_);
  unlockpt(master_);
  const std::string slaveName = ptsname(master_);
  winsize size{};
  size.ws_col = static_cast<unsigned short>(options_.columns);
  size.ws_row = static_cast<unsigned short>(options_.rows);
  ioctl(master_, TIOCSWINSZ, &size);
  slave_ = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
  tcgetattr(slave_, &before_);
  const std::string program = ProgramPath();
  pid_ = fork();
  if (pid_ == 0) {
    setsid();
    const int tty = open(slaveName.c_str(), O_RDWR);
    ioctl(tty, TIOCSCTTY, 0);
    dup2(tty, STDIN_FILENO);
    dup2(tty, STDOUT_FILENO);
    dup2(tty, STDERR_FILENO);
    setenv("TERM", options_.term.c_str(), 1);
    if (options_.colorTerm.empty()) {
      unsetenv("COLORTERM");
    } else {
      setenv("COLORTERM", options_.colorTerm.c_str(), 1);
    }
    for (const char* name : kTerminalIdentityVariables) unsetenv(name);
    // Not inside the tmux or GNU screen the tests may run in.
    unsetenv("TMUX");
    unsetenv("STY");
    if (options_.escDelay.empty()) {
      unsetenv("ESCDELAY");
    } else {
      setenv("ESCDELAY", options_.escDelay.c_str(), 1);
    }
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
}

PtyTerminal::~PtyTerminal() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  close(slave_);
  close(master_);
}

void PtyTerminal::type(std::string_view bytes) {
  (void)!write(master_, bytes.data(), bytes.size());
}

void PtyTerminal::resize(int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  ioctl(master_, TIOCSWINSZ, &size);  // the kernel tells the program with SIGWINCH
}

void PtyTerminal::signal(int number) {
  if (pid_ > 0) kill(pid_, number);
}

void PtyTerminal::readAvailable(int timeoutMilliseconds) {
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, timeoutMilliseconds) <= 0) return;
  char buffer[8192];
  const ssize_t n = read(master_, buffer, sizeof buffer);
  if (n > 0) output_.append(buffer, static_cast<std::size_t>(n));
  answerQueries();
}

// Answers in order, as a terminal does: the keyboard protocol's flags and
// the mode report (when offered) before the device attributes. A request
// for a size is taken when the terminal honours such requests.
void PtyTerminal::answerQueries() {
  for (std::size_t at; options_.honourResize &&
                       (at = output_.find(kResizeRequest, resizesSeen_)) != std::string::npos;) {
    const std::size_t end = output_.find('t', at);
    if (end == std::string::npos) break;  // the rest is yet to come
    int rows = 0, columns = 0;
    if (std::sscanf(output_.c_str() + at + kResizeRequest.size(), "%d;%d", &rows, &columns) == 2)
      resize(columns, rows);
    resizesSeen_ = end + 1;
  }
  for (;;) {
    const std::size_t at = output_.find(kAttributesQuery, answered_);
    if (at == std::string::npos) return;
    const std::string_view asked(output_.data() + answered_, at - answered_);
    std::string reply;
    if (options_.kittyKeyboard && asked.find(kKittyQuery) != std::string_view::npos)
      reply += "\x1b[?0u";
    if (asked.find(kSynchronisedQuery) != std::string_view::npos)
      reply += options_.synchronised ? "\x1b[?2026;2$y" : "\x1b[?2026;0$y";
    reply += "\x1b[?62;22c";
    type(reply);
    answered_ = at + kAttributesQuery.size();
  }
}

bool PtyTerminal::waitForOutput(std::string_view text, std::size_t from) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    if (output_.find(text, from) != std::string::npos) return true;
    readAvailable(50);
  }
  return false;
}

bool PtyTerminal::running() {
  int status = 0;
  if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
    pid_ = -1;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    for (std::size_t seen = 0; seen != output_.size();) {
      seen = output_.size();
      readAvailable(0);
    }
  }
  return pid_ > 0;
}

std::optional<int> PtyTerminal::waitForExit() {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (running() && std::chrono::steady_clock::now() < deadline) readAvailable(50);
  return status_;
}

bool PtyTerminal::settingsAsBefore() const {
  termios now{};
  tcgetattr(slave_, &now);
  return SameSettings(now, before_);
}

}  // namespace logarix::e2e
