#include "frontends/terminal/terminal_signals.h"

namespace logarix::terminal {
namespace {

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
      Signals.ending = signal;
      break;
  }
}

}  // namespace

void InstallSignalHandlers() {
  if (Signals.installed) return;
  sigemptyset(&Signals.recorded);
  for (int s : kRecordedSignals) sigaddset(&Signals.recorded, s);
  struct sigaction action {};
  action.sa_handler = Record;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: the wait for input returns
  for (std::size_t i = 0; i < kRecordedSignals.size(); ++i)
    sigaction(kRecordedSignals[i], &action, &Signals.previous[i]);
  sigprocmask(SIG_BLOCK, &Signals.recorded, &Signals.previousMask);
  Signals.waitMask = Signals.previousMask;
  for (int s : kRecordedSignals) sigdelset(&Signals.waitMask, s);
  Signals.installed = true;
}

void RestoreSignalHandlers() {
  if (!Signals.installed) return;
  Signals.installed = false;
  for (std::size_t i = 0; i < kRecordedSignals.size(); ++i)
    sigaction(kRecordedSignals[i], &Signals.previous[i], nullptr);
  sigprocmask(SIG_SETMASK, &Signals.previousMask, nullptr);
}

void HoldSignals() {
  if (Signals.installed) sigprocmask(SIG_BLOCK, &Signals.recorded, nullptr);
}

}  // namespace logarix::terminal
