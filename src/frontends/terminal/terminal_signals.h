#pragma once
// The signals that concern the terminal. Handlers only record; the machine
// acts on them when it next waits for input. Outside that wait the signals
// stay blocked, so that a frame is never cut in half.
//
// Every signal whose default action ends the process (signal(7)) is one of
// them, but for the faults the platform routes (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT): the terminal is given back, and the process then ends
// by the signal, as it would have without the program's handlers.

#include <signal.h>

#include <array>

namespace logarix::terminal {

// Signals that may be numbered up to this, the real-time ones included.
inline constexpr int kSignalLimit = NSIG;

struct SignalState {
  volatile sig_atomic_t ending = 0;     // a signal that ends the program: its number
  volatile sig_atomic_t interrupt = 0;  // SIGINT from outside: a user break
  volatile sig_atomic_t resized = 0;    // SIGWINCH
  volatile sig_atomic_t resumed = 0;    // SIGCONT
  volatile sig_atomic_t stop = 0;       // SIGTSTP from outside
  bool installed = false;
  sigset_t held{};                          // the signals blocked outside the wait for input
  sigset_t waitMask{};                      // the mask while waiting for input: those open
  sigset_t previousMask{};                  // as found
  std::array<bool, kSignalLimit> caught{};  // by number: the handler is ours
  std::array<struct sigaction, kSignalLimit> previous{};  // ... and what it was
  // The signals left open outside the wait may come just before it: their
  // handler also writes a byte here, which the wait watches, so that it
  // never sleeps through one.
  int wake[2] = {-1, -1};
};

inline SignalState Signals;

// Installs the recording handlers and blocks the signals outside waits. An
// ending signal ignored when the program started (nohup's SIGHUP, say)
// stays ignored.
void InstallSignalHandlers();

// Gives back the handlers and the mask found; async-signal-safe.
void RestoreSignalHandlers();

// Blocks the recorded signals again: a fault's jump back keeps the mask the
// fault found, which is the open one of the wait when it came then.
void HoldSignals();

// Empties the wake-up pipe once the wait has seen it.
void TakeWakeUps();

// True when the program ignored SIGTSTP when it started, as shells that
// have no job control do.
bool StopsIgnored();

// Ends the process by the signal, with its default action, once the
// terminal has been given back; returns the status a shell would report
// should the process live on.
int EndBySignal(int signal);

}  // namespace logarix::terminal
