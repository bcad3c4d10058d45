#pragma once
// The built program on a pseudo-terminal whose other end the test plays: it
// answers the program's queries as a chosen terminal would, types bytes,
// and keeps every byte the program wrote.

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <optional>
#include <string>
#include <string_view>

namespace logarix::e2e {

struct PtyOptions {
  std::string term = "xterm-kitty";
  std::string colorTerm = "truecolor";  // COLORTERM; unset when empty
  bool kittyKeyboard = true;            // answers the keyboard protocol query
  bool synchronised = true;             // reports synchronised updates as offered
  std::string escDelay = {};            // ESCDELAY for the program; unset when empty
  int columns = 80;
  int rows = 25;
  bool honourResize = false;  // takes the window op that asks for a size, as xterm may
  // Started as a shell starts a job: in a process group of its own that
  // has the terminal, so that a stop signal stops it. Otherwise the program
  // leads the terminal's session, as under `xterm -e`.
  bool asJob = false;
};

class PtyTerminal {
 public:
  explicit PtyTerminal(PtyOptions options);
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  void type(std::string_view bytes);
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

  PtyOptions options_;
  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;             // the child of the test: the program, or its job's shell
  pid_t program_ = -1;         // the program itself
  std::optional<int> status_;  // once the program has ended
  termios before_{};
  std::string output_;
  std::size_t answered_ = 0;     // the output up to here has been answered
  std::size_t resizesSeen_ = 0;  // ... and its resize requests taken
};

}  // namespace logarix::e2e
