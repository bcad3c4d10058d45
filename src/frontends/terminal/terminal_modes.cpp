#include "frontends/terminal/terminal_modes.h"

#include <errno.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "frontends/terminal/terminal_signals.h"

namespace logarix::terminal {
namespace {

constexpr int kBusyPollMilliseconds = 100;

int Push(TerminalModes& modes, const UndoStep& step) {
  if (modes.count == static_cast<sig_atomic_t>(modes.steps.size())) return -1;
  const int place = modes.count;
  modes.steps[place] = step;
  modes.count = place + 1;
  return place;
}

void Run(const TerminalModes& modes, const UndoStep& step) {
  switch (step.kind) {
    case UndoKind::Bytes:
      WriteAll(modes.outFd, step.bytes, step.length);
      break;
    case UndoKind::Termios:
      tcsetattr(modes.ttyFd, TCSANOW, &modes.found);
      break;
    case UndoKind::Signals:
      RestoreSignalHandlers();
      break;
    case UndoKind::SizeBack: {
      winsize now{};
      if (ioctl(modes.outFd, TIOCGWINSZ, &now) == 0 && now.ws_col == step.askedColumns &&
          now.ws_row == step.askedRows)
        WriteAll(modes.outFd, step.bytes, step.length);
      break;
    }
  }
}

UndoStep BytesStep(UndoKind kind, std::string_view undo) {
  UndoStep step;
  step.kind = kind;
  step.length = static_cast<std::uint16_t>(undo.copy(step.bytes, sizeof step.bytes));
  return step;
}

}  // namespace

bool WriteAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t n = write(fd, data, length);
    if (n > 0) {
      data += n;
      length -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, kBusyPollMilliseconds);
    } else if (n == 0 || errno != EINTR) {
      return false;
    }
  }
  return true;
}

void EnterRawMode(TerminalModes& modes) {
  if (modes.ttyFd < 0 || tcgetattr(modes.ttyFd, &modes.found) != 0) {
    modes.ttyFd = -1;
    return;
  }
  modes.raw = modes.found;
  modes.raw.c_iflag &= ~(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
  modes.raw.c_oflag &= ~OPOST;
  modes.raw.c_cflag |= CS8;
  modes.raw.c_lflag &= ~(ECHO | ICANON | IEXTEN | ISIG);
  modes.raw.c_cc[VMIN] = 1;
  modes.raw.c_cc[VTIME] = 0;
  ApplyRawMode(modes);
  Push(modes, {UndoKind::Termios, 0, {}});
}

void ApplyRawMode(const TerminalModes& modes) {
  if (modes.ttyFd >= 0) tcsetattr(modes.ttyFd, TCSANOW, &modes.raw);
}

void EnterSignalHandling(TerminalModes& modes) {
  InstallSignalHandlers();
  Push(modes, {UndoKind::Signals, 0, {}});
}

int SendWithUndo(TerminalModes& modes, std::string_view change, std::string_view undo) {
  if (!change.empty()) WriteAll(modes.outFd, change.data(), change.size());
  return Push(modes, BytesStep(UndoKind::Bytes, undo));
}

// Emptied before it is written, so that a fault handler running the undos
// meanwhile sends nothing of it rather than half.
void ReplaceUndo(TerminalModes& modes, int place, std::string_view undo) {
  if (place < 0 || place >= modes.count) return;
  UndoStep& step = modes.steps[place];
  step.length = 0;
  const std::size_t length = undo.copy(step.bytes, sizeof step.bytes);
  step.length = static_cast<std::uint16_t>(length);
}

void AskSizeWithUndo(TerminalModes& modes, std::string_view ask, std::string_view giveBack,
                     int askedColumns, int askedRows) {
  WriteAll(modes.outFd, ask.data(), ask.size());
  UndoStep step = BytesStep(UndoKind::SizeBack, giveBack);
  step.askedColumns = static_cast<std::uint16_t>(askedColumns);
  step.askedRows = static_cast<std::uint16_t>(askedRows);
  Push(modes, step);
}

void UndoAll(TerminalModes& modes) {
  while (modes.count > 0) {
    const sig_atomic_t i = modes.count - 1;
    modes.count = i;
    Run(modes, modes.steps[i]);
  }
}

}  // namespace logarix::terminal
