#pragma once
// Every change made to the terminal, paired with its undo. The undos run
// newest first and each only once, on every way out; they use only
// async-signal-safe calls (write, tcsetattr, ioctl, sigaction,
// sigprocmask), so a fault handler may run them.

#include <signal.h>
#include <termios.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace logarix::terminal {

// SizeBack: the bytes ask for the size found, sent only while the terminal
// has the size the program asked for, that is when it took the request and
// the user has not resized it since.
enum class UndoKind : std::uint8_t { Bytes, Termios, Signals, SizeBack };

// Room for the longest undo: the palette reset and all 16 colours found.
inline constexpr std::size_t kUndoCapacity = 512;

struct UndoStep {
  UndoKind kind = UndoKind::Bytes;
  std::uint16_t length = 0;
  char bytes[kUndoCapacity]{};  // for Bytes and SizeBack: the sequence that undoes a change
  // For SizeBack: the size asked for.
  std::uint16_t askedColumns = 0;
  std::uint16_t askedRows = 0;
};

struct TerminalModes {
  int outFd = 1;    // where escape sequences go
  int ttyFd = -1;   // the terminal whose line settings are changed, -1 if none
  termios found{};  // its settings as found
  termios raw{};    // as the program runs: no echo, no line editing, no signals
  std::array<UndoStep, 12> steps{};
  volatile sig_atomic_t count = 0;
};

// Writes everything, waiting while the terminal is busy; false when it is
// gone. Async-signal-safe.
bool WriteAll(int fd, const char* data, std::size_t length);

// Raw mode on ttyFd, undone by the settings found.
void EnterRawMode(TerminalModes& modes);
// Raw mode again after the shell had the terminal (SIGCONT).
void ApplyRawMode(const TerminalModes& modes);

// The recording signal handlers, undone by the handlers found.
void EnterSignalHandling(TerminalModes& modes);

// Sends a change (may be empty) and records the bytes that undo it; gives
// the undo's place, for ReplaceUndo.
int SendWithUndo(TerminalModes& modes, std::string_view change, std::string_view undo);

// The undo at a place given by SendWithUndo, once the terminal has told
// what it had (-1: none).
void ReplaceUndo(TerminalModes& modes, int place, std::string_view undo);

// Sends a resize request and records the request for the size found.
void AskSizeWithUndo(TerminalModes& modes, std::string_view ask, std::string_view giveBack,
                     int askedColumns, int askedRows);

// Runs the undos newest first; each runs once even when this is entered
// again from a signal handler.
void UndoAll(TerminalModes& modes);

}  // namespace logarix::terminal
