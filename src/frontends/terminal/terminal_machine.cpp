#include "frontends/terminal/terminal_machine.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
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
constexpr int kModeSynchronisedUpdate = 2026;
constexpr char kSynchronisedQuery[] = "\x1b[?2026$p";
constexpr char kVersionQuery[] = "\x1b[>0q";  // XTVERSION
constexpr char kSecondaryAttributesQuery[] = "\x1b[>c";
// OSC 4 asking for a palette entry's colour, and setting it back.
constexpr char kPaletteQuery[] = "\x1b]4;%d;?\x1b\\";
constexpr char kPaletteSetting[] = "\x1b]4;%d;rgb:%04x/%04x/%04x\x1b\\";
// OSC 12 asking for the cursor's colour and setting it back, OSC 112
// resetting it.
constexpr char kCursorColourQuery[] = "\x1b]12;?\x1b\\";
constexpr char kCursorColourSetting[] = "\x1b]12;rgb:%04x/%04x/%04x\x1b\\";
constexpr char kCursorColourReset[] = "\x1b]112\x1b\\";
// Esc before Alt (kEscBeforeAltModes): Alt and Meta with a key come as ESC
// and the key, whatever eightBitInput says (Debian's xterm sends Alt-x as
// the UTF-8 of ø). Terminals that do not know the modes ignore them.
constexpr char kEscBeforeAltQuery[] = "\x1b[?1036$p\x1b[?1039$p";
constexpr char kEscBeforeAltOn[] = "\x1b[?1036h\x1b[?1039h";
constexpr std::string_view kEscBeforeAltOff[] = {"\x1b[?1036l", "\x1b[?1039l"};
// DECRPM's state of a mode that is reset (and may be set).
constexpr int kModeReset = 2;
constexpr char kDeviceAttributesQuery[] = "\x1b[c";
constexpr std::size_t kQueriesCapacity = 512;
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
  options.names = TerminalNamesFromEnvironment();
  options.colorTerm = host::EnvironmentValue("COLORTERM");
  options.escDelay = host::EnvironmentValue("ESCDELAY");
  options.inTmux = !host::EnvironmentValue("TMUX").empty();
  return options;
}

bool TermHasColour(std::string_view term) {
  if (term.empty()) return false;
  for (std::string_view mono : kMonoTerms)
    if (term == mono) return false;
  return !term.ends_with("-m") && !term.ends_with("-mono");
}

bool TermHasAlternateScreen(std::string_view term, bool inTmux) {
  if (IsLinuxConsole(term)) return false;
  return inTmux || !term.starts_with("screen");
}

TerminalMachine::TerminalMachine(TerminalOptions options) : options_(options) {
  displayable_ = isatty(options.outFd) && TermHasColour(options.names.term);
  // Keys from a pipe or a file: the keyboard is the controlling terminal, as
  // for a pager.
  if (!isatty(options_.inFd) && isatty(options_.outFd)) {
    openedFd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (openedFd_ >= 0) options_.inFd = openedFd_;
  }
  alternateScreen_ = TermHasAlternateScreen(options.names.term, options.inTmux);
  modes_.outFd = options_.outFd;
  modes_.ttyFd = isatty(options_.inFd)    ? options_.inFd
                 : isatty(options_.outFd) ? options_.outFd
                                          : -1;
  SetColourDepth(writer_, ChooseColourDepth(options.names.term, options.colorTerm, options.inTmux),
                 ChoosePaletteForm(options.names.term));
  identifyTerminal();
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
// leaving it (or before clearing the screen where there is none), then the
// line settings, and the signal handlers last.
void TerminalMachine::enterTerminal() {
  // The handlers before raw mode, so that they are given back after the
  // line settings: a signal that came meanwhile (SIGPIPE, as the terminal
  // went) ends the process only once the settings are back.
  EnterSignalHandling(modes_);
  EnterRawMode(modes_);
  if (alternateScreen_) {
    SendWithUndo(modes_, kAlternateScreenOn, kAlternateScreenOff);
  } else {
    SendWithUndo(modes_, "", kClearToBottomLeft);
  }
  SendWithUndo(modes_, "", kCursorAndColoursBack);
  if (writer_.depth == ColourDepth::Programmed16) {
    char undo[kUndoCapacity];
    paletteUndo_ = SendWithUndo(modes_, "", paletteUndo(undo));
  }
  char cursorUndo[64];
  cursorColourUndo_ = SendWithUndo(modes_, "", cursorColourUndo(cursorUndo));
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
  // After the query of their states, so that the answer tells the states
  // found.
  char undo[32];
  if (identity_.kind != TerminalKind::LinuxConsole)
    escBeforeAltUndo_ = SendWithUndo(modes_, kEscBeforeAltOn, escBeforeAltUndo(undo));
  useAnswers();
  shownValid_ = false;
}

// The queries, closed by the device attributes query that every terminal
// answers; the answers come in order. The Linux console would print part
// of the others, and says what it is by TERM. The first frame does not
// wait for them: over a slow link that would be a round trip before
// anything shows. They are taken as they come, never as keys.
void TerminalMachine::askTerminal() {
  asked_ = true;
  // The replies come to the keyboard's terminal.
  if (modes_.ttyFd != options_.inFd || !SameTerminal(options_.inFd, options_.outFd)) return;
  char ask[kQueriesCapacity];
  std::size_t length = 0;
  const auto add = [&](std::string_view part) { length += part.copy(ask + length, part.size()); };
  add(kKittyKeyboardQuery);
  if (identity_.kind != TerminalKind::LinuxConsole) {
    add(kSynchronisedQuery);
    add(kEscBeforeAltQuery);
    add(kCursorColourQuery);
    // The colours the palette is given back to where the terminal cannot
    // reset it (rxvt-unicode has no OSC 104).
    if (writer_.depth == ColourDepth::Programmed16) {
      for (int entry = 0; entry < 16; ++entry)
        length += static_cast<std::size_t>(
            std::snprintf(ask + length, sizeof ask - length, kPaletteQuery, entry));
    }
    add(kVersionQuery);
    add(kSecondaryAttributesQuery);
  }
  add(kDeviceAttributesQuery);
  WriteAll(options_.outFd, ask, length);
  querying_ = true;
  answersDue_ = NowMicroseconds() + kQueryTimeoutMicroseconds;
}

// What gives Esc before Alt back: a reset of each mode the terminal had
// reset, or did not tell of (xterm's default is reset).
std::string_view TerminalMachine::escBeforeAltUndo(char (&undo)[32]) const {
  static_assert(std::size(kEscBeforeAltOff) == std::size(kEscBeforeAltModes));
  std::size_t length = 0;
  for (std::size_t i = 0; i < std::size(kEscBeforeAltModes); ++i)
    if (!escBeforeAltStates_[i] || *escBeforeAltStates_[i] == kModeReset)
      length += kEscBeforeAltOff[i].copy(undo + length, kEscBeforeAltOff[i].size());
  return {undo, length};
}

// The palette reset first, then each colour the terminal answered set
// back as it was: a terminal without the reset gets its own colours all
// the same. Where nothing answered, the reset alone.
std::string_view TerminalMachine::paletteUndo(char (&undo)[kUndoCapacity]) const {
  const std::string_view reset = PaletteReset(writer_.paletteForm);
  std::size_t length = reset.copy(undo, sizeof undo);
  for (int entry = 0; entry < 16; ++entry) {
    const FoundColour& found = foundPalette_[static_cast<std::size_t>(entry)];
    if (!found.known) continue;
    length += static_cast<std::size_t>(std::snprintf(undo + length, sizeof undo - length,
                                                     kPaletteSetting, entry, found.rgb.red,
                                                     found.rgb.green, found.rgb.blue));
  }
  return {undo, length};
}

// The reset, and the colour found where the terminal is not known to take
// the reset; nothing where the colour is never set (a terminal found out
// later not to be one that can be given its colour back keeps the undo of
// a colour already set).
std::string_view TerminalMachine::cursorColourUndo(char (&undo)[64]) const {
  if (!writer_.cursorColour && !writer_.cursorColourSent) return {};
  std::size_t length = std::string_view(kCursorColourReset).copy(undo, sizeof undo);
  if (foundCursor_.known && !TakesCursorColourReset(identity_))
    length += static_cast<std::size_t>(
        std::snprintf(undo + length, sizeof undo - length, kCursorColourSetting,
                      foundCursor_.rgb.red, foundCursor_.rgb.green, foundCursor_.rgb.blue));
  return {undo, length};
}

// Which terminal it is, by its variables and what it has answered so far;
// the stand-ins chosen for it, and the page drawn anew when they change.
void TerminalMachine::identifyTerminal() {
  replies_.version = versionText_;
  identity_ = IdentifyTerminal(options_.names, replies_);
  writer_.repaintForPalette = NeedsRepaintForPalette(identity_);
  // The cursor's colour is set only where it can be given back: never on
  // the Linux console, which takes no reset and is not asked its colour.
  writer_.cursorColour = TakesCursorColourReset(identity_) || foundCursor_.known;
  const platform::StandInRule standIns = ChooseStandIns(options_.standIns, identity_);
  if (standIns != writer_.standIns) {
    writer_.standIns = standIns;
    writer_.fresh = true;
  }
}

// Once the terminal has answered: what it is known as, its keyboard
// protocol pushed, and frames from then on synchronised updates, where it
// offers them; again after a stop.
void TerminalMachine::useAnswers() {
  if (!answered_) return;
  identifyTerminal();
  char undo[32];
  ReplaceUndo(modes_, escBeforeAltUndo_, escBeforeAltUndo(undo));
  char palette[kUndoCapacity];
  if (writer_.depth == ColourDepth::Programmed16)
    ReplaceUndo(modes_, paletteUndo_, paletteUndo(palette));
  char cursorUndo[64];
  ReplaceUndo(modes_, cursorColourUndo_, cursorColourUndo(cursorUndo));
  writer_.synchronised = synchronisedOffered_;
  if (kittyOffered_) SendWithUndo(modes_, kKittyKeyboardPush, kKittyKeyboardPop);
  decoder_.kittyKeys = kittyOffered_;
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
  if (!writer_.fresh && shownValid_ && video == shownVideo_) return;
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
  int watched = 0;
  if (watch) {
    FD_SET(options_.inFd, &readable);
    watched = options_.inFd + 1;
  }
  const int wake = Signals.installed ? Signals.wake[0] : -1;
  if (wake >= 0) {
    FD_SET(wake, &readable);
    watched = wake + 1 > watched ? wake + 1 : watched;
  }
  timespec limit{static_cast<time_t>(timeout / 1'000'000),
                 static_cast<long>(timeout % 1'000'000 * 1000)};
  const int ready = pselect(watched, &readable, nullptr, nullptr, timeout < 0 ? nullptr : &limit,
                            Signals.installed ? &Signals.waitMask : nullptr);
  if (ready > 0 && wake >= 0 && FD_ISSET(wake, &readable)) TakeWakeUps();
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
        if (platform::IsUserBreak(event.key)) {
          userBreak();
        } else if (PageFits(writer_)) {
          keys_.push(event.key);
        } else if (platform::IsAltX(event.key)) {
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
        if (!querying_) break;
        if (event.value == kModeSynchronisedUpdate)
          synchronisedOffered_ = event.detail == 1 || event.detail == 2;
        for (std::size_t i = 0; i < std::size(kEscBeforeAltModes); ++i)
          if (event.value == kEscBeforeAltModes[i]) escBeforeAltStates_[i] = event.detail;
        break;
      case InputKind::TerminalVersion:
        if (querying_) std::copy(event.text.begin(), event.text.end(), versionText_);
        break;
      case InputKind::SecondaryAttributes:
        if (querying_) {
          replies_.model = event.value;
          replies_.modelVersion = event.detail;
        }
        break;
      case InputKind::PaletteColour:
        if (querying_ && event.value >= 0 && event.value < 16)
          foundPalette_[static_cast<std::size_t>(event.value)] = {true, event.rgb};
        break;
      case InputKind::CursorColour:
        if (querying_) foundCursor_ = {true, event.rgb};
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
         (keys_.count > 0 && platform::IsUserBreak(keys_.front()));
}

void TerminalMachine::service() {
  if (active_ && answered_ && !answersUsed_) useAnswers();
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
  if (StopsIgnored()) return;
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
  if (keys_.count > 0 || inputEnded_ || decoder_.latched != platform::ShiftState{}) return;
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
  const std::string text = platform::PageMessage(video, writer_.standIns) + kNoTerminalHint;
  WriteAll(STDERR_FILENO, text.data(), text.size());
}

host::OsVersion TerminalMachine::osVersion() {
  return host::HostOsVersion();
}

std::uint64_t TerminalMachine::freeClusters() {
  return host::HostFreeClusters();
}

}  // namespace logarix::terminal
