#pragma once
// A private X server (Xvfb) for a test: programs started on it, their
// windows found and given the keyboard, keys typed as real key events
// (XTEST, through xdotool), the processes ended with the test.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay;  // Xlib's, kept out of here: its macros clash with GoogleTest's names

namespace logarix::e2e {

inline constexpr std::chrono::seconds kWindowPatience{30};

// What a window shows: three bytes (red, green, blue) a pixel, row by row.
struct WindowPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

bool Running(pid_t pid);
// SIGTERM, then SIGKILL after a while; waits for it.
void StopProcess(pid_t& pid);

class XDisplay {
 public:
  explicit XDisplay(const std::string& screen = "1600x1000x24");
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  // Why the server could not be started; empty when it runs.
  const std::string& failure() const { return failure_; }
  std::string name() const { return ":" + std::to_string(number_); }
  _XDisplay* x() const { return x_; }

  // Starts argv on this display with extra environment entries
  // (NAME=VALUE), not waiting, its standard error into the file named
  // where one is; it ends with the test.
  pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
              const std::string& standardError = "");
  // The shown top-level window of that name, or with an empty name the
  // largest one; 0 once the patience has run out or `alive` has ended.
  unsigned long waitForWindow(const std::string& windowName, pid_t alive);
  // Pointer and keyboard to the window: without a window manager the
  // keyboard follows the pointer.
  void focus(unsigned long window);
  // xdotool's key names (F1, Shift_R, Next, Return, alt+x): real key
  // events, which xterm takes where it ignores sent ones.
  bool sendKeys(const std::vector<std::string>& keys);
  // The window's pixels; none where it is not shown.
  WindowPixels capture(unsigned long window) const;

 private:
  int number_ = -1;
  pid_t server_ = -1;
  _XDisplay* x_ = nullptr;
  std::string failure_;
};

}  // namespace logarix::e2e
