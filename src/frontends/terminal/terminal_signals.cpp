#include "frontends/terminal/terminal_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

namespace logarix::terminal {
namespace {

// The signals the machine acts on as they come.
constexpr int kEventSignals[] = {SIGINT, SIGWINCH, SIGCONT, SIGTSTP};

// Those whose default action ends the process, bar the faults; the
// real-time ones join them at run time, their numbers being no constants.
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGTERM, SIGQUIT,   SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2,
    SIGXCPU,   SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,  SIGTRAP,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// A trap or a forbidden system call may be raised by the program itself,
// at once: the kernel would set such a signal's default action, had it
// found it blocked, and end the process without giving the terminal back.
bool Synchronous(int signal) {
  return signal == SIGTRAP || signal == SIGSYS;
}

void Record(int signal) {
  switch (signal) {
    case SIGINT:
      Signals.interrupt = 1;
      break;
    case SIGWINCH:
      Signals.resized = 1;
      break;
    case SIGCONT:
      Signals.resumed = 1;
      break;
    case SIGTSTP:
      Signals.stop = 1;
      break;
    default:
      if (Signals.ending == 0) Signals.ending = signal;
      break;
  }
  if (Synchronous(signal) && Signals.wake[1] >= 0) {
    const int saved = errno;
    (void)!write(Signals.wake[1], "", 1);
    errno = saved;
  }
}

void OpenWakeUps() {
  if (Signals.wake[0] >= 0 || pipe(Signals.wake) != 0) return;
  for (int fd : Signals.wake) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
}

void Catch(int signal, bool keepIgnored, const struct sigaction& action) {
  struct sigaction& found = Signals.previous[static_cast<std::size_t>(signal)];
  if (sigaction(signal, nullptr, &found) != 0) return;
  if (keepIgnored && found.sa_handler == SIG_IGN) return;
  if (sigaction(signal, &action, nullptr) != 0) return;
  Signals.caught[static_cast<std::size_t>(signal)] = true;
  if (!Synchronous(signal)) sigaddset(&Signals.held, signal);
}

}  // namespace

void InstallSignalHandlers() {
  if (Signals.installed) return;
  OpenWakeUps();
  sigemptyset(&Signals.held);
  struct sigaction action {};
  action.sa_handler = Record;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: the wait for input returns
  for (int s : kEventSignals) Catch(s, false, action);
  for (int s : kEndingSignals) Catch(s, true, action);
  for (int s = SIGRTMIN; s <= SIGRTMAX && s < kSignalLimit; ++s) Catch(s, true, action);
  sigprocmask(SIG_BLOCK, &Signals.held, &Signals.previousMask);
  Signals.waitMask = Signals.previousMask;
  for (int s = 1; s < kSignalLimit; ++s)
    if (sigismember(&Signals.held, s) == 1) sigdelset(&Signals.waitMask, s);
  Signals.installed = true;
}

void RestoreSignalHandlers() {
  if (!Signals.installed) return;
  Signals.installed = false;
  for (int s = 1; s < kSignalLimit; ++s) {
    const auto i = static_cast<std::size_t>(s);
    if (!Signals.caught[i]) continue;
    Signals.caught[i] = false;
    sigaction(s, &Signals.previous[i], nullptr);
  }
  sigprocmask(SIG_SETMASK, &Signals.previousMask, nullptr);
}

void HoldSignals() {
  if (Signals.installed) sigprocmask(SIG_BLOCK, &Signals.held, nullptr);
}

void TakeWakeUps() {
  char drain[64];
  while (Signals.wake[0] >= 0 && read(Signals.wake[0], drain, sizeof drain) > 0) {
  }
}

bool StopsIgnored() {
  return Signals.caught[SIGTSTP] && Signals.previous[SIGTSTP].sa_handler == SIG_IGN;
}

int EndBySignal(int signal) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  return 128 + signal;
}

}  // namespace logarix::terminal
