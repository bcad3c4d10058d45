#pragma once
// The built program in a window on a private X server (Xvfb): keys typed
// and clicks made as real input events with xdotool, the window read back
// pixel for pixel, and closed as a window manager closes it.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "e2e/x_display.h"
#include "frontends/pixels/raster.h"

namespace logarix::e2e {

class XvfbSession {
 public:
  XvfbSession();
  ~XvfbSession();
  XvfbSession(const XvfbSession&) = delete;
  XvfbSession& operator=(const XvfbSession&) = delete;

  // Why the server could not be started; empty when it runs.
  const std::string& failure() const { return display_.failure(); }

  // Starts the program under test with these arguments and environment
  // entries (NAME=VALUE) and waits for its window; its standard error goes
  // to the file named, where one is.
  bool startProgram(const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment,
                    const std::string& standardError = "");
  std::optional<int> waitForStatus();

  // xdotool's key names: F1, Shift_R, Next, Return, 6, period.
  void sendKeys(const std::vector<std::string>& keys);
  // A click of the left button at a point of the window.
  void click(int x, int y);
  void resize(int width, int height);
  // WM_DELETE_WINDOW, as the close button of a window manager sends it.
  void closeWindow();

  pixels::Picture screenshot();
  // Polls the window until the pixel at x, y has the colour.
  bool waitForPixel(int x, int y, platform::Rgb colour);
  // Polls the window until one of the pictures shows; returns its index,
  // or -1 after the patience has run out (the last screenshot is written
  // next to the test's files).
  int waitForPicture(const std::vector<pixels::Picture>& pictures, const std::string& what);

 private:
  XDisplay display_;
  pid_t program_ = -1;
  unsigned long window_ = 0;  // an X window id
};

}  // namespace logarix::e2e
