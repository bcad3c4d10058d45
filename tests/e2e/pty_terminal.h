#pragma once
// The built program on a pseudo-terminal whose other end the test plays: it
// answers the program's queries as a chosen terminal would, types bytes,
// and keeps every byte the program wrote.

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace logarix::e2e {

// How the played terminal answers the queries beyond the keyboard
// protocol's and the synchronised updates', and the colours and modes it
// has, which the program's output changes as a terminal's would.
struct PlayedTerminal {
  std::string version = {};                     // XTVERSION's text; no answer when empty
  std::string secondary = {};                   // the secondary attributes ("0;1700;1"), or none
  std::vector<std::pair<int, int>> modes = {};  // DECRQM's answers, as DEC private modes' states
  std::array<std::string, 16> palette = {};     // "rgb:0000/cdcd/0000"; not answered when empty
  bool takesPaletteReset = true;                // OSC 104 (rxvt-unicode has none)
  std::string cursorColour = {};                // answered to OSC 12; none when empty
  bool takesCursorReset = true;                 // OSC 112
  std::string terminator = "\x1b\\";            // ends its answers: ST, BEL, or ESC alone
};

struct PtyOptions {
  std::string term = "xterm-kitty";
  std::string colorTerm = "truecolor";  // COLORTERM; unset when empty
  bool kittyKeyboard = true;            // answers the keyboard protocol query
  bool synchronised = true;             // reports synchronised updates as offered
  std::string escDelay = {};            // ESCDELAY for the program; unset when empty
  int columns = 80;
  int rows = 25;
  bool honourResize = false;  // takes the window op that asks for a size, as xterm may
  // Answers the queries only when told to (releaseAnswers), as a terminal
  // far away over a slow link answers late.
  bool holdAnswers = false;
  // Started as a shell starts a job: in a process group of its own that
  // has the terminal, so that a stop signal stops it. Otherwise the program
  // leads the terminal's session, as under `xterm -e`.
  bool asJob = false;
  PlayedTerminal played = {};
};

class PtyTerminal {
 public:
  explicit PtyTerminal(PtyOptions options);
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  void type(std::string_view bytes);
  // Alt X as xterm types it: ESC x where the terminal sends Esc before Alt
  // and Meta keys (private mode 1036 set), else as the UTF-8 of ø.
  void typeAltX();
  // Answers the queries asked so far, and from now on every query at once.
  void releaseAnswers();
  // Bytes typed that the program has not read: what a shell would get.
  std::size_t unreadInput() const;
  // The terminal's window resized, as by its user.
  void resize(int columns, int rows);
  void signal(int number);  // to the program
  // Reads until the output from offset `from` on contains text.
  bool waitForOutput(std::string_view text, std::size_t from = 0);
  // The exit status as a shell gives it: 128 plus the signal for a process
  // a signal ended.
  std::optional<int> waitForExit();
  bool running();
  // Stopped (by a stop signal), reading what it wrote meanwhile.
  bool waitForStop();
  // Closes the terminal's end, as a terminal emulator that is shut does.
  void hangUp();
  // Leaves a division by zero pending in the program's x87 unit, as a
  // division would that the unit has yet to report: the program's next x87
  // instruction traps. Needs the program's traps on (a wait for a key in
  // the run) and the right to trace it; says why not otherwise.
  std::string raisePendingDivisionByZero();

  const std::string& output() const { return output_; }
  // The played terminal's colours and modes now, as the output left them.
  const std::array<std::string, 16>& palette() const { return palette_; }
  const std::string& cursorColour() const { return cursorColour_; }
  int modeState(int mode) const;
  // The line settings now, and as they were before the program started.
  bool settingsAsBefore() const;
  // The line settings as before, and every mode the output turned on
  // turned off again after it: the alternate screen left, the keyboard
  // protocol popped, the cursor shown, a synchronised update ended.
  ::testing::AssertionResult terminalGivenBack() const;

 private:
  void startProgram(const std::string& slaveName);
  void readAvailable(int timeoutMilliseconds);
  void answerQueries();
  void play(std::string_view sequence);

  PtyOptions options_;
  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;             // the child of the test: the program, or its job's shell
  pid_t program_ = -1;         // the program itself
  std::optional<int> status_;  // once the program has ended
  termios before_{};
  std::string output_;
  std::size_t played_ = 0;  // the output up to here has been played
  std::string answers_;     // the answers to the queries played since the last round
  std::string held_;        // rounds of answers held back
  std::array<std::string, 16> palette_;
  std::string cursorColour_;
  std::vector<std::pair<int, int>> modes_;
};

}  // namespace logarix::e2e
