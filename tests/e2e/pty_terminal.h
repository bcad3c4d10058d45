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
  bool kittyKeyboard = true;  // answers the keyboard protocol query
  bool synchronised = true;   // reports synchronised updates as offered
  std::string escDelay = {};  // ESCDELAY for the program; unset when empty
  // Started as a shell starts a job: in a process group of its own that
  // has the terminal, so that a stop signal stops it. Otherwise the program
  // leads the terminal's session, as under `xterm -e`.
  bool asJob = false;
  std::string preload = {};  // a library for LD_PRELOAD; none when empty
  std::string fault = {};    // LOGARIX_TEST_FAULT, which the fault library reads
};

class PtyTerminal {
 public:
  explicit PtyTerminal(PtyOptions options);
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  void type(std::string_view bytes);
  // Reads until the output from offset `from` on contains text.
  bool waitForOutput(std::string_view text, std::size_t from = 0);
  // The exit status as a shell gives it: 128 plus the signal for a process
  // a signal ended.
  std::optional<int> waitForExit();

  // The program, to signal from outside.
  pid_t programPid() const { return program_; }
  void signal(int number) const;
  // Stopped (by a stop signal), reading what it wrote meanwhile.
  bool waitForStop();
  // A new size, as a window manager gives it; the terminal sends SIGWINCH.
  void resize(int columns, int rows) const;
  // Closes the terminal's end, as a terminal emulator that is shut does.
  void hangUp();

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
  pid_t pid_ = -1;      // the child of the test: the program, or its job's shell
  pid_t program_ = -1;  // the program itself
  termios before_{};
  std::string output_;
  std::size_t answered_ = 0;  // the output up to here has been answered
};

}  // namespace logarix::e2e
