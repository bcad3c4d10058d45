#include "e2e/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "e2e/terminal_identity.h"
#include "e2e/tmux_session.h"

namespace logarix::e2e {
namespace {

constexpr std::string_view kKittyQuery = "\x1b[?u";
constexpr std::string_view kSynchronisedQuery = "\x1b[?2026$p";
constexpr std::string_view kAttributesQuery = "\x1b[c";

// The x87 status word's zero-divide flag and its error summary, which
// together make an exception pending; the same bit in the control word
// masks it.
constexpr unsigned short kX87ZeroDivide = 0x0004;
constexpr unsigned short kX87ErrorSummary = 0x0080;

// What the program turns on, and what turns it off again.
struct ModeChange {
  std::string_view on, off;
  const char* what;
};
constexpr ModeChange kModeChanges[] = {
    {"\x1b[?1049h", "\x1b[?1049l", "the alternate screen"},
    {"\x1b[>31u", "\x1b[<u", "the kitty keyboard protocol"},
    {"\x1b[?25l", "\x1b[?25h", "the hidden cursor"},
    {"\x1b[?2026h", "\x1b[?2026l", "a synchronised update"},
};

// Fields are compared one by one, which leaves out the line speeds and any padding in the
// structure.
bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace

PtyTerminal::PtyTerminal(PtyOptions options)
    : options_(std::move(options)),
      palette_(options_.played.palette),
      cursorColour_(options_.played.cursorColour),
      modes_(options_.played.modes) {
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
  startProgram(slaveName);
}

// The child leads a new session on the terminal. Run directly, it becomes
// the program; as a job's shell, it starts the program in a process group
// of its own, gives that group the terminal before the program runs, says
// the program's number, and ends as the program does.
void PtyTerminal::startProgram(const std::string& slaveName) {
  const std::string program = ProgramPath();
  int report[2];
  if (pipe(report) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    // The terminal's end is the test's alone: closing it must hang up.
    close(master_);
    close(slave_);
    close(report[0]);
    setsid();
    const int tty = open(slaveName.c_str(), O_RDWR);
    ioctl(tty, TIOCSCTTY, 0);
    const auto run = [&] {
      // A signal that dumps core by default leaves no core behind a test.
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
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
    };
    if (!options_.asJob) run();
    int go[2];
    if (pipe(go) != 0) _exit(126);
    const pid_t job = fork();
    if (job == 0) {
      setpgid(0, 0);
      char ready;
      if (read(go[0], &ready, 1) != 1) _exit(126);
      run();
    }
    setpgid(job, job);
    tcsetpgrp(tty, job);
    (void)!write(go[1], "+", 1);
    (void)!write(report[1], &job, sizeof job);
    for (;;) {
      int status = 0;
      if (waitpid(job, &status, WUNTRACED) != job) _exit(126);
      if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
      if (WIFSIGNALED(status)) _exit(128 + WTERMSIG(status));
    }
  }
  program_ = pid_;
  if (options_.asJob && read(report[0], &program_, sizeof program_) != sizeof program_)
    program_ = -1;
  close(report[0]);
  close(report[1]);
}

PtyTerminal::~PtyTerminal() {
  if (pid_ > 0) {
    // A job outlives the killing of its shell, so it is killed first. It is the shell's child, not
    // ours, hence the single waitpid for pid_.
    if (program_ > 0 && program_ != pid_) kill(program_, SIGKILL);
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  close(slave_);
  if (master_ >= 0) close(master_);
}

void PtyTerminal::type(std::string_view bytes) {
  (void)!write(master_, bytes.data(), bytes.size());
}

void PtyTerminal::releaseAnswers() {
  options_.holdAnswers = false;
  answerQueries();
}

// Counted with line editing off for the moment: a line editor counts only
// whole lines.
std::size_t PtyTerminal::unreadInput() const {
  termios settings{};
  if (tcgetattr(slave_, &settings) != 0) return 0;
  termios raw = settings;
  raw.c_lflag &= ~ICANON;
  int bytes = 0;
  const bool counted =
      tcsetattr(slave_, TCSANOW, &raw) == 0 && ioctl(slave_, FIONREAD, &bytes) == 0;
  tcsetattr(slave_, TCSANOW, &settings);
  return counted ? static_cast<std::size_t>(bytes) : 0;
}

void PtyTerminal::resize(int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  ioctl(master_, TIOCSWINSZ, &size);  // the kernel tells the program with SIGWINCH
}

void PtyTerminal::signal(int number) {
  // Once the child is reaped its number may belong to another process, so nothing is sent.
  if (pid_ > 0 && program_ > 0) kill(program_, number);
}

void PtyTerminal::hangUp() {
  close(master_);
  // Marks the master as gone, so that readAvailable returns at once and the destructor does not
  // close it again.
  master_ = -1;
}

// Returns an empty text on success, otherwise the reason. The program is stopped just long enough
// to alter its saved x87 state; the fault then comes at its next x87 instruction that checks for
// pending exceptions.
std::string PtyTerminal::raisePendingDivisionByZero() {
#if defined(__x86_64__)
  if (ptrace(PTRACE_SEIZE, program_, nullptr, nullptr) != 0)
    return std::string("cannot trace the program: ") + std::strerror(errno);
  std::string failure;
  int status = 0;
  user_fpregs_struct fpu{};
  // PTRACE_SEIZE attaches without stopping the program, and its registers can be read only once it
  // has stopped.
  if (ptrace(PTRACE_INTERRUPT, program_, nullptr, nullptr) != 0 ||
      waitpid(program_, &status, __WALL) != program_ ||
      ptrace(PTRACE_GETFPREGS, program_, nullptr, &fpu) != 0) {
    failure = std::string("cannot stop the program: ") + std::strerror(errno);
  } else if ((fpu.cwd & kX87ZeroDivide) != 0) {
    failure = "the program's traps are off";
  } else {
    fpu.swd |= kX87ZeroDivide | kX87ErrorSummary;
    if (ptrace(PTRACE_SETFPREGS, program_, nullptr, &fpu) != 0)
      failure = std::string("cannot set the x87 status: ") + std::strerror(errno);
  }
  // Reached after a failure too, or the program would stay traced and perhaps stopped.
  ptrace(PTRACE_DETACH, program_, nullptr, nullptr);
  return failure;
#else
  return "only on x86-64";
#endif
}

bool PtyTerminal::waitForStop() {
  const std::string stat = "/proc/" + std::to_string(program_) + "/stat";
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    // Output is read while waiting, since a program blocked on a full terminal buffer would never
    // get as far as stopping.
    readAvailable(50);
    std::ifstream in(stat);
    std::string line;
    std::getline(in, line);
    // pid (name) state ...: the state follows the name's closing bracket.
    const std::size_t close = line.rfind(')');
    if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'T') {
      readAvailable(100);
      return true;
    }
  }
  return false;
}

void PtyTerminal::readAvailable(int timeoutMilliseconds) {
  if (master_ < 0) return;
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, timeoutMilliseconds) <= 0) return;
  char buffer[8192];
  const ssize_t n = read(master_, buffer, sizeof buffer);
  if (n > 0) output_.append(buffer, static_cast<std::size_t>(n));
  // Searches the gathered output, not just this piece, so a query split between two reads is still
  // found.
  answerQueries();
}

// Where the escape sequence that begins at `at` ends, or npos while it is
// incomplete: a CSI at its final byte, an OSC at BEL or ST, a DCS at ST.
std::size_t SequenceEnd(const std::string& out, std::size_t at) {
  if (at + 1 >= out.size()) return std::string::npos;
  const char intro = out[at + 1];
  if (intro == '[') {
    for (std::size_t i = at + 2; i < out.size(); ++i)
      if (out[i] >= 0x40 && out[i] <= 0x7E) return i + 1;
    return std::string::npos;
  }
  if (intro == ']' || intro == 'P') {
    for (std::size_t i = at + 2; i < out.size(); ++i) {
      if (intro == ']' && out[i] == '\a') return i + 1;
      if (out[i] == '\x1b' && i + 1 < out.size()) return i + 2;
    }
    return std::string::npos;
  }
  return at + 2;
}

// Plays the output as the terminal would, in order: the queries answered,
// the resize requests taken when it honours them, the colours and modes
// set and reset. A round of answers goes back when its device attributes
// query has come, unless the answers are held.
void PtyTerminal::answerQueries() {
  while (played_ < output_.size()) {
    const std::size_t esc = output_.find('\x1b', played_);
    if (esc == std::string::npos) {
      played_ = output_.size();
      break;
    }
    const std::size_t end = SequenceEnd(output_, esc);
    if (end == std::string::npos) {
      played_ = esc;  // the rest is yet to come
      break;
    }
    play(std::string_view(output_).substr(esc, end - esc));
    played_ = end;
  }
  if (!options_.holdAnswers && !held_.empty()) {
    type(held_);
    held_.clear();
  }
}

void PtyTerminal::play(std::string_view sequence) {
  const PlayedTerminal& t = options_.played;
  const std::string_view body = sequence.substr(2);
  int a = 0, b = 0;
  char rest[64] = {};
  if (sequence == kKittyQuery) {
    if (options_.kittyKeyboard) answers_ += "\x1b[?0u";
  } else if (sequence == kSynchronisedQuery) {
    answers_ += options_.synchronised ? "\x1b[?2026;2$y" : "\x1b[?2026;0$y";
  } else if (sequence == kAttributesQuery) {
    held_ += answers_ + "\x1b[?62;22c";
    answers_.clear();
  } else if (sequence == "\x1b[>0q" || sequence == "\x1b[>q") {
    if (!t.version.empty()) answers_ += "\x1bP>|" + t.version + "\x1b\\";
  } else if (sequence == "\x1b[>c" || sequence == "\x1b[>0c") {
    if (!t.secondary.empty()) answers_ += "\x1b[>" + t.secondary + "c";
  } else if (std::sscanf(std::string(sequence).c_str(), "\x1b[?%d$%1[p]", &a, rest) == 2) {
    for (const auto& [mode, state] : modes_)
      if (mode == a) answers_ += "\x1b[?" + std::to_string(a) + ";" + std::to_string(state) + "$y";
  } else if (std::sscanf(std::string(sequence).c_str(), "\x1b[?%d%1[hl]", &a, rest) == 2) {
    for (auto& [mode, state] : modes_)
      if (mode == a && state != 0) state = rest[0] == 'h' ? 1 : 2;
  } else if (std::sscanf(std::string(sequence).c_str(), "\x1b[8;%d;%dt", &a, &b) == 2) {
    if (options_.honourResize) resize(b, a);
  } else if (sequence.starts_with("\x1b]")) {
    std::string text(body);
    text.erase(text.find_last_not_of("\a\x1b\\") + 1);  // the terminator
    if (std::sscanf(text.c_str(), "4;%d;%63s", &a, rest) == 2 && a >= 0 && a < 16) {
      if (std::string_view(rest) == "?") {
        if (!t.palette[a].empty())
          answers_ += "\x1b]4;" + std::to_string(a) + ";" + t.palette[a] + t.terminator;
      } else {
        palette_[a] = rest;
      }
    } else if (text == "104") {
      if (t.takesPaletteReset) palette_ = t.palette;
    } else if (text == "12;?") {
      if (!t.cursorColour.empty()) answers_ += "\x1b]12;" + t.cursorColour + t.terminator;
    } else if (text.starts_with("12;")) {
      cursorColour_ = text.substr(3);
    } else if (text == "112") {
      if (t.takesCursorReset) cursorColour_ = t.cursorColour;
    }
  }
}

int PtyTerminal::modeState(int mode) const {
  for (const auto& [m, state] : modes_)
    if (m == mode) return state;
  return 0;
}

void PtyTerminal::typeAltX() {
  type(modeState(1036) == 1 ? "\x1bx" : "\xc3\xb8");
}

bool PtyTerminal::waitForOutput(std::string_view text, std::size_t from) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    // Looks before reading, so text that has already arrived is found without a wait. Passing the
    // output's earlier length as from skips older matches.
    if (output_.find(text, from) != std::string::npos) return true;
    readAvailable(50);
  }
  return false;
}

bool PtyTerminal::running() {
  int status = 0;
  if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
    pid_ = -1;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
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
  // Set when running() reaps the child: the exit code, or 128 plus the signal number, so 137 after
  // SIGKILL. If time runs out first, it is returned as it stood.
  return status_;
}

bool PtyTerminal::settingsAsBefore() const {
  termios now{};
  return tcgetattr(slave_, &now) == 0 && SameSettings(now, before_);
}

::testing::AssertionResult PtyTerminal::terminalGivenBack() const {
  if (!settingsAsBefore()) return ::testing::AssertionFailure() << "the line settings differ";
  const std::string_view out = output_;
  for (const ModeChange& mode : kModeChanges) {
    // The last switching on counts: on, off, on fails, because no off follows the second on. A
    // mode that was never turned on passes.
    const std::size_t on = out.rfind(mode.on);
    if (on != std::string_view::npos && out.find(mode.off, on) == std::string_view::npos)
      return ::testing::AssertionFailure() << mode.what << " is left on";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace logarix::e2e
