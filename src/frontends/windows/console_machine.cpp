#include "frontends/windows/console_machine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "host/host.h"
#include "platform/dump.h"
#include "platform/keys.h"
#include "platform/program_end.h"

namespace logarix::windows {
namespace {

constexpr wchar_t kConsoleInput[] = L"CONIN$";
// The keyboard as the program reads it: no line editing, echo or Ctrl-C
// processing (Ctrl-C comes as a key), no mouse or quick edit; window
// changes reported.
constexpr DWORD kProgramInputMode = ENABLE_EXTENDED_FLAGS | ENABLE_WINDOW_INPUT;
constexpr DWORD kTerminalOutputMode =
    ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING | DISABLE_NEWLINE_AUTO_RETURN;
constexpr char kAlternateScreenOn[] = "\x1b[?1049h";
// Colours reset, the cursor in the terminal's own shape and shown, the
// screen found. Wide already, as the console takes it: the emergency
// restore writes it too, where a conversion's buffer may not be allocated.
constexpr wchar_t kTerminalBack[] = L"\x1b[0m\x1b[0 q\x1b[?25h\x1b[?1049l";
constexpr char kNoConsoleHint[] =
    "Calculations without a console: logarix --calc (see logarix --help)\n";
constexpr std::size_t kRecordsAtOnce = 64;
constexpr COORD kPageSize{platform::kScreenColumns, platform::kScreenRows};
// After a close of the console, the system ends the process when the
// handler returns: the program has this long to give the console back.
constexpr DWORD kCloseGraceMilliseconds = 5000;
constexpr std::int64_t kMicrosecondsPerMillisecond = 1000;

// Set by the console's control handler, which runs on a thread of its own;
// the program's loop acts on them.
struct ControlEvents {
  volatile LONG breaks = 0;  // Ctrl-C or Ctrl-Break since the loop last looked
  volatile LONG ending = 0;  // the console is being closed
  HANDLE wake = nullptr;     // set with each, to end a wait
};
ControlEvents Control;

BOOL WINAPI OnControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      InterlockedExchange(&Control.breaks, 1);
      SetEvent(Control.wake);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      InterlockedExchange(&Control.ending, 1);
      SetEvent(Control.wake);
      Sleep(kCloseGraceMilliseconds);
      return TRUE;
    default:
      return FALSE;
  }
}

std::int64_t NowMicroseconds() {
  static const std::int64_t frequency = [] {
    LARGE_INTEGER f{};
    QueryPerformanceFrequency(&f);
    return f.QuadPart;
  }();
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return now.QuadPart / frequency * 1'000'000 + now.QuadPart % frequency * 1'000'000 / frequency;
}

DWORD MillisecondsUntil(std::int64_t microseconds) {
  return static_cast<DWORD>((microseconds + kMicrosecondsPerMillisecond - 1) /
                            kMicrosecondsPerMillisecond);
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// The window's size in cells.
COORD WindowSize(const SMALL_RECT& window) {
  return {static_cast<SHORT>(window.Right - window.Left + 1),
          static_cast<SHORT>(window.Bottom - window.Top + 1)};
}

// A screen buffer and its window of the page's size, or as near as the
// largest window the console can show allows; the window is first made no
// larger than that, since it must fit in the buffer.
void SizeForPage(HANDLE buffer) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(buffer, &info)) return;
  const COORD largest = GetLargestConsoleWindowSize(buffer);
  const COORD size{std::min<SHORT>(kPageSize.X, largest.X > 0 ? largest.X : kPageSize.X),
                   std::min<SHORT>(kPageSize.Y, largest.Y > 0 ? largest.Y : kPageSize.Y)};
  const COORD found = WindowSize(info.srWindow);
  const SMALL_RECT smaller{0, 0, static_cast<SHORT>(std::min(found.X, size.X) - 1),
                           static_cast<SHORT>(std::min(found.Y, size.Y) - 1)};
  SetConsoleWindowInfo(buffer, TRUE, &smaller);
  SetConsoleScreenBufferSize(buffer, size);
  const SMALL_RECT whole{0, 0, static_cast<SHORT>(size.X - 1), static_cast<SHORT>(size.Y - 1)};
  SetConsoleWindowInfo(buffer, TRUE, &whole);
}

bool SameScreen(const CONSOLE_SCREEN_BUFFER_INFOEX& a, const CONSOLE_SCREEN_BUFFER_INFOEX& b) {
  const auto same = [](SMALL_RECT x, SMALL_RECT y) {
    return x.Left == y.Left && x.Top == y.Top && x.Right == y.Right && x.Bottom == y.Bottom;
  };
  for (int i = 0; i < 16; ++i)
    if (a.ColorTable[i] != b.ColorTable[i]) return false;
  return a.dwSize.X == b.dwSize.X && a.dwSize.Y == b.dwSize.Y && same(a.srWindow, b.srWindow) &&
         a.wAttributes == b.wAttributes;
}

// Setting the colour table sets the window too, and conhost takes the
// window it is handed one cell smaller: it is set again as it was.
void SetScreen(HANDLE buffer, CONSOLE_SCREEN_BUFFER_INFOEX screen) {
  const SMALL_RECT window = screen.srWindow;
  SetConsoleScreenBufferInfoEx(buffer, &screen);
  SetConsoleWindowInfo(buffer, TRUE, &window);
}

}  // namespace

ConsoleOptions ConsoleOptionsFromEnvironment() {
  const char* session = std::getenv("WT_SESSION");
  return {.virtualTerminal = session != nullptr && *session != '\0'};
}

ConsoleMachine::ConsoleMachine(ConsoleOptions options) : options_(options) {
  output_ = GetStdHandle(STD_OUTPUT_HANDLE);
  input_ = GetStdHandle(STD_INPUT_HANDLE);
  displayable_ = IsConsole(output_);
  // Keys from a pipe or a file: the keyboard is the console's, as for a
  // pager.
  if (displayable_ && !IsConsole(input_)) {
    openedInput_ =
        CreateFileW(kConsoleInput, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    input_ = openedInput_;
    displayable_ = IsConsole(input_);
  }
  if (Control.wake == nullptr) Control.wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  terminal::SetColourDepth(writer_, terminal::ColourDepth::Direct);
  writer_.standIns = options.standIns;
  platform::RegisterEmergencyRestore(RestoreInEmergency, this);
}

ConsoleMachine::~ConsoleMachine() {
  leaveConsole();
  platform::UnregisterEmergencyRestore(RestoreInEmergency, this);
  if (openedInput_ != INVALID_HANDLE_VALUE) CloseHandle(openedInput_);
}

// A fault outside the guarded run (the exit handler's key wait, say): the
// console as found, before the process ends.
void ConsoleMachine::RestoreInEmergency(void* machine) {
  static_cast<ConsoleMachine*>(machine)->leaveConsole();
}

platform::VideoFound ConsoleMachine::videoFound() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!displayable_ || !GetConsoleScreenBufferInfo(output_, &info)) return {};
  const int rows = WindowSize(info.srWindow).Y;
  return {platform::kModeColourText, static_cast<std::uint8_t>(rows < 255 ? rows : 255)};
}

void ConsoleMachine::enterTextMode() {
  platform::Machine::enterTextMode();
  if (displayable_ && !active_) enterConsole();
}

std::uint8_t ConsoleMachine::displayCode() {
  return displayable_ ? platform::kDisplayVgaColour : 0;
}

// Undone by leaveConsole in the reverse order: the screen (the program's
// own buffer, or the alternate screen of a terminal), then the keyboard's
// mode and the control handler.
void ConsoleMachine::enterConsole() {
  found_.saved =
      GetConsoleMode(input_, &found_.inputMode) && GetConsoleMode(output_, &found_.outputMode);
  found_.screen.cbSize = sizeof found_.screen;
  GetConsoleScreenBufferInfoEx(output_, &found_.screen);
  found_.cursorSaved = GetConsoleCursorInfo(output_, &found_.cursor);
  ResetConsoleKeyboard(keys_, (GetKeyState(VK_CAPITAL) & 1 ? kCapsLockOn : 0) |
                                  (GetKeyState(VK_NUMLOCK) & 1 ? kNumLockOn : 0) |
                                  (GetKeyState(VK_SCROLL) & 1 ? kScrollLockOn : 0));
  SetConsoleCtrlHandler(OnControl, TRUE);
  SetConsoleMode(input_, kProgramInputMode);
  // Windows Terminal, and conhost since Windows 10, read escape sequences
  // once asked to.
  frames_ =
      options_.virtualTerminal && SetConsoleMode(output_, found_.outputMode | kTerminalOutputMode);
  if (frames_) {
    enterTerminal();
  } else {
    enterCells();
  }
  active_ = true;
}

void ConsoleMachine::enterTerminal() {
  writeText(kAlternateScreenOn);
  readView();
  frameShown_ = false;
}

// A screen buffer of the program's own, which the console shows instead of
// the one found, and whose cells, colours and cursor are the page's; the
// one found comes back as it was.
void ConsoleMachine::enterCells() {
  buffer_ =
      CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (buffer_ == INVALID_HANDLE_VALUE || !SetConsoleActiveScreenBuffer(buffer_)) {
    if (buffer_ != INVALID_HANDLE_VALUE) CloseHandle(buffer_);
    buffer_ = INVALID_HANDLE_VALUE;
  }
  SizeForPage(screenBuffer());
  readView();
  shownCells_.clear();
  coloursShown_ = false;
  cursorShown_ = false;
}

void ConsoleMachine::leaveConsole() {
  if (!active_) return;
  active_ = false;
  if (frames_) {
    writeWide(kTerminalBack);
    SetConsoleMode(output_, found_.outputMode);
  } else {
    if (buffer_ != INVALID_HANDLE_VALUE) {
      SetConsoleActiveScreenBuffer(output_);
      CloseHandle(buffer_);
      buffer_ = INVALID_HANDLE_VALUE;
    }
    // The sizes, window and colour table as found, where the console did
    // not give them back with the buffer.
    CONSOLE_SCREEN_BUFFER_INFOEX now{};
    now.cbSize = sizeof now;
    if (GetConsoleScreenBufferInfoEx(output_, &now) && found_.screen.cbSize == sizeof now &&
        !SameScreen(now, found_.screen))
      SetScreen(output_, found_.screen);
    // Set again even where it is as found: Wine's console shows the
    // cursor of the buffer it shows again only once it is set.
    if (found_.cursorSaved) SetConsoleCursorInfo(output_, &found_.cursor);
  }
  if (found_.saved) SetConsoleMode(input_, found_.inputMode);
  SetConsoleCtrlHandler(OnControl, FALSE);
}

HANDLE ConsoleMachine::screenBuffer() const {
  return buffer_ != INVALID_HANDLE_VALUE ? buffer_ : output_;
}

void ConsoleMachine::readView() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  const HANDLE screen = frames_ ? output_ : screenBuffer();
  if (!GetConsoleScreenBufferInfo(screen, &info)) return;
  window_ = info.srWindow;
  const COORD size = WindowSize(window_);
  view_ = PlacePage(size.X, size.Y);
  if (frames_) {
    terminal::SetTerminalSize(writer_, view_.columns, view_.rows);
  } else {
    cells_.resize(static_cast<std::size_t>(view_.columns * view_.rows));
    shownCells_.clear();
    cursorShown_ = false;
  }
}

void ConsoleMachine::writeText(std::string_view utf8) {
  if (utf8.empty()) return;
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (length <= 0) return;
  wideText_.resize(static_cast<std::size_t>(length));
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wideText_.data(),
                      length);
  writeWide(wideText_);
}

void ConsoleMachine::writeWide(std::wstring_view text) {
  for (std::size_t at = 0; at < text.size();) {
    DWORD written = 0;
    if (!WriteConsoleW(output_, text.data() + at, static_cast<DWORD>(text.size() - at), &written,
                       nullptr) ||
        written == 0) {
      inputEnded_ = true;  // the console has gone
      return;
    }
    at += written;
  }
}

void ConsoleMachine::present() {
  if (!active_) return;
  if (frames_) {
    presentFrame();
  } else {
    presentCells();
  }
}

// Only the rows that changed, in one write; the colour table and the
// cursor when they changed.
void ConsoleMachine::presentCells() {
  const HANDLE screen = screenBuffer();
  ComposeCells(view_, video, options_.standIns, cells_);
  const int columns = view_.columns;
  int first = view_.rows, last = -1;
  for (int row = 0; row < view_.rows; ++row) {
    const auto begin = cells_.begin() + row * columns;
    if (shownCells_.size() == cells_.size() &&
        std::equal(begin, begin + columns, shownCells_.begin() + row * columns))
      continue;
    first = row < first ? row : first;
    last = row;
  }
  if (last >= first) {
    written_.resize(static_cast<std::size_t>((last - first + 1) * columns));
    for (std::size_t i = 0; i < written_.size(); ++i) {
      const ConsoleCell& cell = cells_[static_cast<std::size_t>(first * columns) + i];
      written_[i].Char.UnicodeChar = static_cast<WCHAR>(cell.character);
      written_[i].Attributes = cell.attribute;
    }
    SMALL_RECT area{window_.Left, static_cast<SHORT>(window_.Top + first),
                    static_cast<SHORT>(window_.Left + columns - 1),
                    static_cast<SHORT>(window_.Top + last)};
    WriteConsoleOutputW(screen, written_.data(),
                        {static_cast<SHORT>(columns), static_cast<SHORT>(last - first + 1)}, {0, 0},
                        &area);
    shownCells_ = cells_;
  }
  const std::array<std::uint32_t, 16> colours = ColourTable(video.palette);
  if (!coloursShown_ || colours != shownColours_) {
    CONSOLE_SCREEN_BUFFER_INFOEX info{};
    info.cbSize = sizeof info;
    if (GetConsoleScreenBufferInfoEx(screen, &info)) {
      for (std::size_t i = 0; i < colours.size(); ++i) info.ColorTable[i] = colours[i];
      info.srWindow = window_;
      SetScreen(screen, info);
    }
    shownColours_ = colours;
    coloursShown_ = true;
  }
  const ConsoleCursor cursor = CursorOf(view_, video);
  if (!cursorShown_ || cursor != shownCursor_) {
    const CONSOLE_CURSOR_INFO shape{cursor.size, cursor.visible ? TRUE : FALSE};
    SetConsoleCursorInfo(screen, &shape);
    SetConsoleCursorPosition(screen, {static_cast<SHORT>(window_.Left + cursor.column),
                                      static_cast<SHORT>(window_.Top + cursor.row)});
    shownCursor_ = cursor;
    cursorShown_ = true;
  }
}

void ConsoleMachine::presentFrame() {
  if (!writer_.fresh && frameShown_ && video == shownVideo_) return;
  terminal::ComposeFrame(writer_, video);
  writeText(writer_.frame);
  shownVideo_ = video;
  frameShown_ = true;
}

void ConsoleMachine::pump(DWORD timeout) {
  const HANDLE handles[] = {Control.wake, input_};
  const DWORD watched = active_ && !inputEnded_ ? 2 : 1;
  const DWORD ready = WaitForMultipleObjects(watched, handles, FALSE, timeout);
  if (ready == WAIT_FAILED) {
    inputEnded_ = true;
    return;
  }
  if (ready != WAIT_OBJECT_0 + 1) return;
  INPUT_RECORD records[kRecordsAtOnce];
  DWORD waiting = 0, got = 0;
  if (!GetNumberOfConsoleInputEvents(input_, &waiting) || waiting == 0) return;
  if (!ReadConsoleInputW(input_, records, waiting < kRecordsAtOnce ? waiting : kRecordsAtOnce,
                         &got)) {
    inputEnded_ = true;
    return;
  }
  for (DWORD i = 0; i < got; ++i) takeRecord(records[i]);
}

void ConsoleMachine::takeRecord(const INPUT_RECORD& record) {
  if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
    readView();
    return;
  }
  if (record.EventType != KEY_EVENT) return;
  const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  const std::size_t typedBefore = keys_.typed.keys.size();
  TakeConsoleKey(
      keys_, {key.bKeyDown != FALSE, key.wRepeatCount, key.wVirtualKeyCode, key.wVirtualScanCode,
              static_cast<char16_t>(key.uChar.UnicodeChar), key.dwControlKeyState});
  for (std::size_t i = typedBefore; i < keys_.typed.keys.size(); ++i) {
    if (platform::IsUserBreak(keys_.typed.keys[i])) {
      userBreak();
      return;
    }
  }
  // While a terminal too small shows its notice, keys typed blind are
  // dropped; Alt X quits from it.
  if (frames_ && !terminal::PageFits(writer_)) {
    for (platform::KeyStroke typed : keys_.typed.keys)
      if (platform::IsAltX(typed)) quitAsked_ = true;
    keys_.typed.keys.clear();
  }
}

// A user break acts at once, as Ctrl-Break did: the keys typed ahead go
// (the BIOS emptied its buffer) and the break is the next key. At a
// terminal's notice its screen cannot be seen, so its key wait is not
// waited either.
void ConsoleMachine::userBreak() {
  keys_.typed.keys.clear();
  platform::TypeAheadKey(keys_.typed, platform::kKeyCtrlC);
  if (frames_ && !terminal::PageFits(writer_)) quitAsked_ = true;
}

// A break from the control handler comes after whatever was typed before
// it: the keys still unread are typed ahead of it too.
void ConsoleMachine::service() {
  if (InterlockedExchange(&Control.breaks, 0) == 0) return;
  if (active_) FlushConsoleInputBuffer(input_);
  userBreak();
}

bool ConsoleMachine::ending() const {
  return Control.ending != 0;
}

// A wait or a tone ends early for a user break, a quit or a close.
bool ConsoleMachine::waitCutShort() const {
  return Control.breaks != 0 || ending() || quitAsked_ ||
         (!keys_.typed.keys.empty() && platform::IsUserBreak(keys_.typed.keys.front()));
}

platform::KeyStroke ConsoleMachine::readKey() {
  if (!displayable_) throw platform::InputEnded{};  // nobody could see what a key is asked for
  for (;;) {
    service();
    if (ending()) throw platform::InputEnded{};
    present();
    if (const std::optional<platform::KeyStroke> key =
            platform::TakeTypedKey(keys_.keyboard, keys_.typed))
      return *key;
    if (inputEnded_ || quitAsked_) throw platform::InputEnded{};
    pump(INFINITE);
  }
}

bool ConsoleMachine::keyWaiting() {
  if (!displayable_) throw platform::InputEnded{};
  service();
  if (ending()) throw platform::InputEnded{};
  present();
  pump(0);
  if (!keys_.typed.keys.empty()) return true;
  if (inputEnded_ || quitAsked_) throw platform::InputEnded{};
  return false;
}

platform::ShiftState ConsoleMachine::shiftState() {
  if (!active_) return {};
  pump(0);
  return platform::TakeShiftState(keys_.keyboard);
}

// Every event the help viewer polls for comes as a key record or a control
// event: the wait blocks until one does, and the poll step means nothing
// here.
void ConsoleMachine::waitForEvent(std::uint32_t) {
  service();
  if (waitCutShort()) return;
  present();
  if (!keys_.typed.keys.empty() || inputEnded_ || keys_.keyboard.latched != platform::ShiftState{})
    return;
  pump(INFINITE);
}

void ConsoleMachine::wait(std::uint32_t microseconds) {
  const std::int64_t end = NowMicroseconds() + microseconds;
  for (;;) {
    service();
    if (waitCutShort()) return;
    present();
    const std::int64_t now = NowMicroseconds();
    if (now >= end) return;
    pump(MillisecondsUntil(end - now));
  }
}

// Beep blocks for the tone's length where it plays one; where it returns
// at once (Wine rings the terminal's bell), the rest is waited.
void ConsoleMachine::tone(unsigned frequencyHz, std::uint32_t microseconds) {
  present();
  const std::int64_t start = NowMicroseconds();
  if (active_) Beep(frequencyHz, MillisecondsUntil(microseconds));
  const std::int64_t spent = NowMicroseconds() - start;
  if (spent < microseconds) wait(static_cast<std::uint32_t>(microseconds - spent));
}

void ConsoleMachine::restoreVideo(std::uint8_t, std::uint8_t) {
  if (active_) {
    leaveConsole();
  } else if (!displayable_) {
    writeFinalText();
  }
}

// Without a console the final page's message goes to standard error.
void ConsoleMachine::writeFinalText() const {
  const std::string text = platform::PageMessage(video, options_.standIns) + kNoConsoleHint;
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

host::OsVersion ConsoleMachine::osVersion() {
  return host::HostOsVersion();
}

std::uint64_t ConsoleMachine::freeClusters() {
  return host::HostFreeClusters();
}

}  // namespace logarix::windows
