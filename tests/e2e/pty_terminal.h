#pragma once
// The built program on a pseudo-terminal whose other end the test plays: it
// answers the program's queries as a chosen terminal would, types bytes,
// and keeps every byte the program wrote.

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
  void signal(int number);
  // Reads until the output from offset `from` on contains text.
  bool waitForOutput(std::string_view text, std::size_t from = 0);
  std::optional<int> waitForExit();
  bool running();

  const std::string& output() const { return output_; }
  // The line settings now, and as they were before the program started.
  bool settingsAsBefore() const;

 private:
  void readAvailable(int timeoutMilliseconds);
  void answerQueries();

  PtyOptions options_;
  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  std::optional<int> status_;  // once the program has ended
  termios before_{};
  std::string output_;
  std::size_t answered_ = 0;     // the output up to here has been answered
  std::size_t resizesSeen_ = 0;  // ... and its resize requests taken
};

}  // namespace logarix::e2e
