#pragma once
// The signals that concern the terminal. Handlers only record; the machine
// acts on them when it next waits for input. Outside that wait the signals
// stay blocked, so that a frame is never cut in half.

#include <signal.h>

#include <array>

namespace logarix::terminal {

inline constexpr std::array<int, 6> kRecordedSignals = {SIGINT,   SIGTERM, SIGHUP,
                                                        SIGWINCH, SIGCONT, SIGTSTP};

struct SignalState {
  volatile sig_atomic_t ending = 0;     // SIGTERM or SIGHUP: its number
  volatile sig_atomic_t interrupt = 0;  // SIGINT from outside: a user break
  volatile sig_atomic_t resized = 0;    // SIGWINCH
  volatile sig_atomic_t resumed = 0;    // SIGCONT
  volatile sig_atomic_t stop = 0;       // SIGTSTP from outside
  bool installed = false;
  sigset_t recorded{};      // the signals above
  sigset_t waitMask{};      // the mask while waiting for input: the signals above open
  sigset_t previousMask{};  // as found
  std::array<struct sigaction, kRecordedSignals.size()> previous{};
};

inline SignalState Signals;

// Installs the recording handlers and blocks the signals outside waits.
void InstallSignalHandlers();

// Gives back the handlers and the mask found; async-signal-safe.
void RestoreSignalHandlers();

// Blocks the recorded signals again: a fault's jump back keeps the mask the
// fault found, which is the open one of the wait when it came then.
void HoldSignals();

}  // namespace logarix::terminal
