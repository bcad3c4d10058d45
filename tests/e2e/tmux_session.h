#pragma once
// The built program in a real terminal emulator: tmux, on a private server
// per session. Keys are typed with send-keys, the screen is read back with
// its colours, and a wrapper shell notes the line settings before and after
// the run and the exit status.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace logarix::e2e {

// A colour as read back: "r,g,b" for 24-bit, "iN" for a palette index, ""
// for the terminal's default.
struct ScreenCell {
  std::string text = " ";
  std::string foreground;
  std::string background;
};

struct TerminalScreen {
  int width = 0;
  int height = 0;
  std::vector<std::vector<ScreenCell>> cells;  // [row][column], 0-based

  // 1-based column and row, as the program's texts are placed.
  const ScreenCell& at(int column, int row) const { return cells[row - 1][column - 1]; }
  std::string text(int column, int row, int count) const;
  std::string row(int row) const { return text(1, row, width); }
  bool contains(std::string_view text) const;
};

// The output of capture-pane -e: text with SGR sequences.
TerminalScreen ParseCapture(std::string_view capture, int width, int height);

struct TmuxOptions {
  int width = 80;
  int height = 25;
  std::string term = "xterm-256color";
  std::string colorTerm = "truecolor";  // empty: unset
  std::vector<std::string> arguments = {};
  std::string input = {};                     // a file for standard input instead of the terminal
  bool tmuxUnset = false;                     // TMUX unset: the program cannot tell it runs in tmux
  std::vector<std::string> environment = {};  // NAME=VALUE, for the program
  // What runs instead of the binary under test, with its first arguments
  // (wine and the Windows program, say).
  std::vector<std::string> program = {};
};

// The binary under test, from LOGARIX_BINARY.
std::string ProgramPath();

bool TmuxAvailable();

// Runs argv, returns its standard output; status gets the exit status.
std::string RunCommand(const std::vector<std::string>& argv, int* status = nullptr);

inline constexpr std::chrono::seconds kPatience{15};

class TmuxSession {
 public:
  explicit TmuxSession(TmuxOptions options);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Keys by tmux's names (Home, DC, F1, M-x, C-c) or literal text.
  void sendKeys(std::initializer_list<std::string_view> keys);
  void resize(int width, int height);

  TerminalScreen capture();
  bool waitFor(const std::function<bool(const TerminalScreen&)>& ready);
  bool waitForText(std::string_view text);
  // A format of display-message, such as #{alternate_on}.
  std::string format(std::string_view request);

  pid_t programPid();
  std::optional<int> waitForStatus();
  // The wrapper's notes: before, after, suspended (line settings).
  std::optional<std::string> note(std::string_view name);
  bool waitForNote(std::string_view name);
  void touchNote(std::string_view name);

  // The line settings, screen and cursor as before the program started.
  ::testing::AssertionResult terminalGivenBack();

 private:
  TmuxOptions options_;
  std::string socket_;
  std::string dir_;
};

}  // namespace logarix::e2e
