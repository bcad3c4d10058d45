#include "frontends/terminal/terminal_machine.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontends/terminal/terminal_signals.h"
#include "host/host.h"
#include "platform/cp437.h"
#include "platform/dump.h"
#include "platform/keys.h"
#include "platform/program_end.h"

namespace logarix::terminal {
namespace {

constexpr char kAlternateScreenOn[] = "\x1b[?1049h";
constexpr char kAlternateScreenOff[] = "\x1b[?1049l";
// Where there is no alternate screen: nothing of the program's stays behind,
// and the shell's prompt comes on the last line.
constexpr char kClearToBottomLeft[] = "\x1b[2J\x1b[999;1H";
// Colours reset, the cursor in the terminal's own shape and shown.
constexpr char kCursorAndColoursBack[] = "\x1b[0m\x1b[0 q\x1b[?25h";
// Disambiguate, report releases, alternate keys, every key as a sequence,
// and its text: so modifier and lock keys are seen alone and Esc at once.
constexpr char kKittyKeyboardPush[] = "\x1b[>31u";
constexpr char kKittyKeyboardPop[] = "\x1b[<u";
constexpr char kKittyKeyboardQuery[] = "\x1b[?u";
constexpr char kSynchronisedQuery[] = "\x1b[?2026$p";
constexpr char kDeviceAttributesQuery[] = "\x1b[c";
constexpr char kResizeRequest[] = "\x1b[8;%d;%dt";  // window op 8: rows, columns
constexpr char kBell[] = "\a";

// How long a terminal may take to answer, at most: the answers still to
// come are waited for that long before the terminal is given back.
constexpr std::int64_t kQueryTimeoutMicroseconds = 500'000;
// Input is read in chunks while the queue has room for a whole one (a byte
// gives at most two events), so that a paste loses nothing.
constexpr int kReadChunk = 64;

constexpr std::string_view kMonoTerms[] = {"dumb",  "unknown", "vt52",  "vt100",
                                           "vt102", "vt220",   "vt320", "vt420"};

constexpr char kNoTerminalHint[] =
    "Calculations without a terminal: logarix --calc (see logarix --help)\n";

// A fault outside the guarded run (the exit handler's key wait, say): the
// terminal as found, before the process dies of it.
void RestoreInEmergency(void* modes) {
  UndoAll(*static_cast<TerminalModes*>(modes));
}

std::int64_t NowMicroseconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return std::int64_t{t.tv_sec} * 1'000'000 + t.tv_nsec / 1000;
}

std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool SameVideo(const platform::VideoState& a, const platform::VideoState& b) {
  return a.page == b.page && a.palette == b.palette && a.border == b.border &&
         a.cursor.column == b.cursor.column && a.cursor.row == b.cursor.row &&
         a.cursor.startLine == b.cursor.startLine && a.cursor.endLine == b.cursor.endLine &&
         a.userGlyphs == b.userGlyphs && a.font == b.font;
}

bool IsUserBreak(platform::KeyStroke key) {
  return key.character == platform::kCharCtrlC;
}

bool IsAltX(platform::KeyStroke key) {
  return key.character == platform::kKeyAltX.character &&
         key.scanCode == platform::kKeyAltX.scanCode;
}

bool SameTerminal(int a, int b) {
  struct stat first {};
  struct stat second {};
  return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_rdev == second.st_rdev;
}

}  // namespace

TerminalOptions TerminalOptionsFromEnvironment() {
  TerminalOptions options;
  options.inFd = STDIN_FILENO;
  options.outFd = STDOUT_FILENO;
  options.term = Environment("TERM");
  options.colorTerm = Environment("COLORTERM");
  options.escDelay = Environment("ESCDELAY");
  options.inTmux = !Environment("TMUX").empty();
  return options;
}

bool TermHasColour(std::string_view term) {
  if (term.empty()) return false;
  for (std::string_view mono : kMonoTerms)
    if (term == mono) return false;
  return !term.ends_with("-m") && !term.ends_with("-mono");
}

bool TermHasAlternateScreen(std::string_view term, bool inTmux) {
  if (term.starts_with("linux")) return false;
  return inTmux || !term.starts_with("screen");
}

TerminalMachine::TerminalMachine(TerminalOptions options) : options_(options) {
  displayable_ = isatty(options.outFd) && TermHasColour(options.term);
  // Keys from a pipe or a file: the keyboard is the controlling terminal, as
  // for a pager.
  if (!isatty(options_.inFd) && isatty(options_.outFd)) {
    openedFd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (openedFd_ >= 0) options_.inFd = openedFd_;
  }
  alternateScreen_ = TermHasAlternateScreen(options.term, options.inTmux);
  modes_.outFd = options_.outFd;
  modes_.ttyFd = isatty(options_.inFd)    ? options_.inFd
                 : isatty(options_.outFd) ? options_.outFd
                                          : -1;
  SetColourDepth(writer_, ChooseColourDepth(options.term, options.colorTerm, options.inTmux),
                 ChoosePaletteForm(options.term));
  writer_.standIns = options.standIns;
  decoder_.escDelay = EscDelayMicroseconds(options.escDelay);
  platform::RegisterEmergencyRestore(RestoreInEmergency, &modes_);
}

TerminalMachine::~TerminalMachine() {
  UndoAll(modes_);
  CloseSound(sound_);
  platform::UnregisterEmergencyRestore(RestoreInEmergency, &modes_);
  if (openedFd_ >= 0) close(openedFd_);
}

platform::VideoFound TerminalMachine::videoFound() {
  winsize size{};
  if (isatty(options_.outFd) && ioctl(options_.outFd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0)
    return {platform::kModeColourText,
            static_cast<std::uint8_t>(size.ws_row < 255 ? size.ws_row : 255)};
  return {};
}

void TerminalMachine::enterTextMode() {
  platform::Machine::enterTextMode();
  if (displayable_ && !active_) enterTerminal();
}

std::uint8_t TerminalMachine::displayCode() {
  if (displayable_) return platform::kDisplayVgaColour;
  return isatty(options_.outFd) ? platform::kDisplayVgaMono : 0;
}

// Undone in the reverse order by UndoAll: the keyboard mode is popped on
// the alternate screen, the palette, cursor and colours put back before
// leaving it (or before clearing the screen where there is none), the line
// settings last.
void TerminalMachine::enterTerminal() {
  EnterRawMode(modes_);
  EnterSignalHandling(modes_);
  if (alternateScreen_) {
    SendWithUndo(modes_, kAlternateScreenOn, kAlternateScreenOff);
  } else {
    SendWithUndo(modes_, "", kClearToBottomLeft);
  }
  SendWithUndo(modes_, "", kCursorAndColoursBack);
  if (writer_.depth == ColourDepth::Programmed16)
    SendWithUndo(modes_, "", PaletteReset(writer_.paletteForm));
  active_ = true;
  readTerminalSize();
  if (!PageFits(writer_)) {
    // A request: xterm and a few others honour it; TIOCGWINSZ tells. Fixed
    // buffers, as everywhere in the guarded run.
    const int rows = writer_.rows > platform::kScreenRows ? writer_.rows : platform::kScreenRows;
    const int columns =
        writer_.columns > platform::kScreenColumns ? writer_.columns : platform::kScreenColumns;
    char ask[32], giveBack[32];
    std::snprintf(ask, sizeof ask, kResizeRequest, rows, columns);
    std::snprintf(giveBack, sizeof giveBack, kResizeRequest, writer_.rows, writer_.columns);
    AskSizeWithUndo(modes_, ask, giveBack, columns, rows);
  }
  if (!asked_) askTerminal();
  useKeyboardAndUpdates();
  shownValid_ = false;
}

// The kitty keyboard query and the synchronised-update query, closed by the
// device attributes query that every terminal answers; the replies come in
// order. The Linux console would print part of a mode query. The first frame
// does not wait for them: over a slow link that would be a round trip
// before anything shows. They are taken as they come, never as keys.
void TerminalMachine::askTerminal() {
  asked_ = true;
  // The replies come to the keyboard's terminal.
  if (modes_.ttyFd != options_.inFd || !SameTerminal(options_.inFd, options_.outFd)) return;
  char ask[sizeof kKittyKeyboardQuery + sizeof kSynchronisedQuery + sizeof kDeviceAttributesQuery];
  std::size_t length = 0;
  const auto add = [&](std::string_view part) { length += part.copy(ask + length, part.size()); };
  add(kKittyKeyboardQuery);
  if (!options_.term.starts_with("linux")) add(kSynchronisedQuery);
  add(kDeviceAttributesQuery);
  WriteAll(options_.outFd, ask, length);
  querying_ = true;
  answersDue_ = NowMicroseconds() + kQueryTimeoutMicroseconds;
}

// Once the terminal has answered: its keyboard protocol pushed, and frames
// from then on synchronised updates, where it offers them; again after a
// stop.
void TerminalMachine::useKeyboardAndUpdates() {
  if (!answered_) return;
  writer_.synchronised = synchronisedOffered_;
  if (kittyOffered_) SendWithUndo(modes_, kKittyKeyboardPush, kKittyKeyboardPop);
  if (writer_.synchronised) SendWithUndo(modes_, "", kEndSynchronised);
  answersUsed_ = true;
}

// Answers still on their way when the terminal is given back would reach
// the shell, which would take them for typing: they are waited for, as long
// as a terminal may take to answer.
void TerminalMachine::awaitAnswers() {
  for (std::int64_t now = NowMicroseconds(); querying_ && !inputEnded_ && now < answersDue_;
       now = NowMicroseconds())
    pump(answersDue_ - now);
}

void TerminalMachine::readTerminalSize() {
  winsize size{};
  int columns = platform::kScreenColumns, rows = platform::kScreenRows;
  if (ioctl(options_.outFd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns = size.ws_col;
    rows = size.ws_row;
  }
  SetTerminalSize(writer_, columns, rows);
}

void TerminalMachine::present() {
  if (!active_) return;
  if (!writer_.fresh && shownValid_ && SameVideo(video, shownVideo_)) return;
  HoldSignals();
  ComposeFrame(writer_, video);
  if (!writer_.frame.empty() &&
      !WriteAll(options_.outFd, writer_.frame.data(), writer_.frame.size()))
    inputEnded_ = true;  // the terminal has gone
  shownVideo_ = video;
  shownValid_ = true;
}

void TerminalMachine::pump(std::int64_t timeout) {
  const std::int64_t deadline = PendingDeadline(decoder_);
  if (deadline >= 0) {
    const std::int64_t left = deadline > NowMicroseconds() ? deadline - NowMicroseconds() : 0;
    timeout = timeout < 0 || left < timeout ? left : timeout;
  }
  const bool watch = active_ && !inputEnded_ && keys_.count <= keys_.capacity - 2 * kReadChunk;
  if (!watch && timeout < 0) return;
  HoldSignals();
  fd_set readable;
  FD_ZERO(&readable);
  if (watch) FD_SET(options_.inFd, &readable);
  timespec limit{static_cast<time_t>(timeout / 1'000'000),
                 static_cast<long>(timeout % 1'000'000 * 1000)};
  const int ready =
      pselect(watch ? options_.inFd + 1 : 0, &readable, nullptr, nullptr,
              timeout < 0 ? nullptr : &limit, Signals.installed ? &Signals.waitMask : nullptr);
  if (ready > 0 && FD_ISSET(options_.inFd, &readable)) {
    std::uint8_t bytes[kReadChunk];
    const ssize_t n = read(options_.inFd, bytes, sizeof bytes);
    const std::int64_t now = NowMicroseconds();
    for (ssize_t i = 0; i < n; ++i) {
      FeedByte(decoder_, bytes[i], now, decoded_);
      takeEvents();
    }
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
      inputEnded_ = true;
      FlushPending(decoder_, decoded_);
    }
  }
  Tick(decoder_, NowMicroseconds(), decoded_);
  takeEvents();
}

void TerminalMachine::takeEvents() {
  while (decoded_.count > 0) {
    const InputEvent event = decoded_.pop();
    switch (event.kind) {
      case InputKind::Key:
        // While the notice asks for a larger terminal, keys typed blind are
        // dropped; Alt X and Ctrl-C quit from it.
        if (IsUserBreak(event.key)) {
          userBreak();
        } else if (PageFits(writer_)) {
          keys_.push(event.key);
        } else if (IsAltX(event.key)) {
          keys_.clear();
          quitAsked_ = true;
        }
        break;
      case InputKind::Suspend:
        suspendAsked_ = true;
        break;
      case InputKind::KittyFlags:
        if (querying_) kittyOffered_ = true;
        break;
      case InputKind::ModeReport:
        if (querying_) synchronisedOffered_ = event.value == 1 || event.value == 2;
        break;
      case InputKind::DeviceAttributes:
        if (querying_) answered_ = true;
        querying_ = false;
        break;
    }
  }
}

// A user break acts at once, as Ctrl-Break did: the keys typed ahead go
// (the BIOS emptied its buffer) and the break is the next key. At the
// notice its screen cannot be seen, so its key wait is not waited either.
void TerminalMachine::userBreak() {
  keys_.clear();
  keys_.push(platform::kKeyCtrlC);
  if (!PageFits(writer_)) quitAsked_ = true;
}

// A wait or a tone ends early for a user break, a quit or an ending signal.
bool TerminalMachine::waitCutShort() const {
  return Signals.interrupt || Signals.ending || quitAsked_ ||
         (keys_.count > 0 && IsUserBreak(keys_.front()));
}

void TerminalMachine::service() {
  if (active_ && answered_ && !answersUsed_) useKeyboardAndUpdates();
  if (Signals.interrupt) {
    Signals.interrupt = 0;
    // Sent from outside, the break comes after whatever was typed so far:
    // the keys still unread are typed ahead of it too.
    if (active_ && isatty(options_.inFd)) tcflush(options_.inFd, TCIFLUSH);
    userBreak();
  }
  if (Signals.stop || suspendAsked_) {
    Signals.stop = 0;
    suspendAsked_ = false;
    suspend();
  }
  // Continued after a stop we did not ask for: the shell may have had the
  // terminal in the meantime.
  if (Signals.resumed) {
    Signals.resumed = 0;
    if (active_) {
      ApplyRawMode(modes_);
      readTerminalSize();
    }
  }
  if (Signals.resized) {
    Signals.resized = 0;
    if (active_) readTerminalSize();
  }
}

// Ctrl-Z: the terminal as found while the shell has it, then everything
// again and a full redraw. Where the shell ignores stops, so do we.
void TerminalMachine::suspend() {
  if (!active_) return;
  for (std::size_t i = 0; i < kRecordedSignals.size(); ++i)
    if (kRecordedSignals[i] == SIGTSTP && Signals.previous[i].sa_handler == SIG_IGN) return;
  awaitAnswers();
  UndoAll(modes_);
  active_ = false;
  raise(SIGTSTP);
  enterTerminal();
}

bool TerminalMachine::ending() {
  if (Signals.ending) endingSignal_ = Signals.ending;
  return endingSignal_ != 0;
}

platform::KeyStroke TerminalMachine::readKey() {
  if (!displayable_) throw platform::InputEnded{};  // nobody could see what a key is asked for
  for (;;) {
    service();
    if (ending()) throw platform::InputEnded{};
    present();
    if (keys_.count > 0) {
      // Shift and lock keys pressed before this keystroke are not news to
      // a later poll of the shift state.
      decoder_.latched = {};
      return keys_.pop();
    }
    if (inputEnded_ || quitAsked_) throw platform::InputEnded{};
    pump(-1);
  }
}

bool TerminalMachine::keyWaiting() {
  if (!displayable_) throw platform::InputEnded{};
  service();
  if (ending()) throw platform::InputEnded{};
  present();
  pump(0);
  if (keys_.count > 0) return true;
  if (inputEnded_ || quitAsked_) throw platform::InputEnded{};
  return false;
}

platform::ShiftState TerminalMachine::shiftState() {
  if (!active_) return {};
  pump(0);
  return TakeShiftState(decoder_);
}

// Every event the help viewer polls for comes as input or a signal: the
// wait blocks until one does, and the poll step means nothing here.
void TerminalMachine::waitForEvent(std::uint32_t) {
  service();
  if (ending() || waitCutShort()) return;
  present();
  const platform::ShiftState& latched = decoder_.latched;
  if (keys_.count > 0 || inputEnded_ || latched.flags != 0 || latched.extendedFlags != 0 ||
      latched.lastScanByte != 0)
    return;
  pump(-1);
}

void TerminalMachine::wait(std::uint32_t microseconds) {
  const std::int64_t end = NowMicroseconds() + microseconds;
  for (;;) {
    service();
    if (ending() || waitCutShort()) return;
    present();
    const std::int64_t now = NowMicroseconds();
    if (now >= end) return;
    pump(end - now);
  }
}

bool TerminalMachine::KeepSounding(void* machine) {
  auto& self = *static_cast<TerminalMachine*>(machine);
  self.pump(0);
  return !self.waitCutShort();
}

void TerminalMachine::tone(unsigned frequencyHz, std::uint32_t microseconds) {
  present();
  const std::int64_t start = NowMicroseconds();
  if (active_ && !PlayTone(sound_, frequencyHz, microseconds, KeepSounding, this))
    WriteAll(options_.outFd, kBell, sizeof kBell - 1);
  const std::int64_t spent = NowMicroseconds() - start;
  if (spent < microseconds) wait(static_cast<std::uint32_t>(microseconds - spent));
}

void TerminalMachine::restoreVideo(std::uint8_t, std::uint8_t) {
  if (active_) {
    awaitAnswers();
    UndoAll(modes_);
    active_ = false;
    CloseSound(sound_);
  } else if (!displayable_) {
    writeFinalText();
  }
}

// Without a screen the final page's message goes to standard error, one
// line per row that holds any text.
void TerminalMachine::writeFinalText() const {
  const std::string text = platform::PageMessage(video, options_.standIns) + kNoTerminalHint;
  WriteAll(STDERR_FILENO, text.data(), text.size());
}

host::OsVersion TerminalMachine::osVersion() {
  return host::HostOsVersion();
}

std::uint64_t TerminalMachine::freeClusters() {
  return host::HostFreeClusters();
}

}  // namespace logarix::terminal
