#pragma once
// The machine in the Windows console: the page as the console's cells
// (whose attribute bits are the VGA's) with its colour table as the palette
// registers, or in Windows Terminal, where the colour table does not reach
// the screen, as the terminal frontend's frames; the keys of
// ReadConsoleInputW with their scan codes; the tone by Beep; Ctrl-C and
// Ctrl-Break as the user break. The console is given back as it was found
// however the program ends.

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/terminal/screen_writer.h"
#include "frontends/windows/console_keys.h"
#include "frontends/windows/console_page.h"
#include "platform/cp437.h"
#include "platform/machine.h"

namespace logarix::windows {

struct ConsoleOptions {
  bool virtualTerminal = false;              // Windows Terminal (WT_SESSION): frames, not cells
  platform::StandInRule standIns = nullptr;  // how the program's own glyphs are shown
};

// Windows Terminal told by WT_SESSION; no stand-ins.
ConsoleOptions ConsoleOptionsFromEnvironment();

// What the console was like before the program changed it.
struct ConsoleFound {
  bool saved = false;
  DWORD inputMode = 0;
  DWORD outputMode = 0;
  CONSOLE_SCREEN_BUFFER_INFOEX screen{};  // sizes, window, colour table
  bool cursorSaved = false;
  CONSOLE_CURSOR_INFO cursor{};  // its size and visibility
};

class ConsoleMachine final : public platform::Machine {
 public:
  explicit ConsoleMachine(ConsoleOptions options);
  ~ConsoleMachine() override;
  ConsoleMachine(const ConsoleMachine&) = delete;
  ConsoleMachine& operator=(const ConsoleMachine&) = delete;

  platform::VideoFound videoFound() override;
  void enterTextMode() override;
  std::uint8_t displayCode() override;
  void restoreVideo(std::uint8_t savedMode, std::uint8_t exitFont) override;

  platform::KeyStroke readKey() override;
  bool keyWaiting() override;
  platform::ShiftState shiftState() override;
  void waitForEvent(std::uint32_t pollMicroseconds) override;

  void wait(std::uint32_t microseconds) override;
  void tone(unsigned frequencyHz, std::uint32_t microseconds) override;

  host::OsVersion osVersion() override;
  std::uint64_t freeClusters() override;

 private:
  void enterConsole();
  void enterTerminal();
  void enterCells();
  void leaveConsole();
  static void RestoreInEmergency(void* machine);
  HANDLE screenBuffer() const;
  void readView();
  void writeText(std::string_view utf8);
  void writeWide(std::wstring_view text);
  void present();
  void presentCells();
  void presentFrame();
  void pump(DWORD timeoutMilliseconds);
  void takeRecord(const INPUT_RECORD& record);
  void service();
  bool ending() const;
  void userBreak();
  bool waitCutShort() const;
  void writeFinalText() const;

  ConsoleOptions options_;
  HANDLE input_ = INVALID_HANDLE_VALUE;
  HANDLE output_ = INVALID_HANDLE_VALUE;  // the screen buffer found, where frames go in a terminal
  HANDLE openedInput_ =
      INVALID_HANDLE_VALUE;               // the console's keyboard, opened when input is redirected
  HANDLE buffer_ = INVALID_HANDLE_VALUE;  // the program's own screen buffer, for cells
  bool displayable_ = false;              // the output is a console
  bool active_ = false;                   // the console is in the program's modes now
  bool frames_ = false;                   // ... written as a terminal's frames
  bool inputEnded_ = false;
  bool quitAsked_ = false;  // Alt X at the notice of a terminal too small
  ConsoleFound found_;
  SMALL_RECT window_{};  // the shown part of the screen buffer
  ConsoleView view_;
  std::vector<ConsoleCell> cells_;
  std::vector<ConsoleCell> shownCells_;
  std::vector<CHAR_INFO> written_;
  std::array<std::uint32_t, 16> shownColours_{};
  bool coloursShown_ = false;
  ConsoleCursor shownCursor_;
  bool cursorShown_ = false;
  terminal::ScreenWriter writer_;
  platform::VideoState shownVideo_;
  bool frameShown_ = false;
  std::wstring wideText_;
  ConsoleKeyboard keys_;
};

}  // namespace logarix::windows
