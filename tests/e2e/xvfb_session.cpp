#include "e2e/xvfb_session.h"

#include <sys/wait.h>

#include <thread>

#include "e2e/tmux_session.h"
#include "frontends/pixels/png_file.h"

// Last: Xlib's macros would clash with the names of the headers above.
#include <X11/Xlib.h>

namespace logarix::e2e {
namespace {

constexpr auto kPoll = std::chrono::milliseconds(50);
constexpr char kWindowName[] = "LOGARIX";

}  // namespace

XvfbSession::XvfbSession() = default;

XvfbSession::~XvfbSession() {
  StopProcess(program_);
}

bool XvfbSession::startProgram(const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment,
                               const std::string& standardError) {
  std::vector<std::string> argv = {ProgramPath()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  program_ = display_.spawn(argv, environment, standardError);
  window_ = display_.waitForWindow(kWindowName, program_);
  if (window_ == 0) return false;
  display_.focus(window_);
  return true;
}

std::optional<int> XvfbSession::waitForStatus() {
  const auto deadline = std::chrono::steady_clock::now() + kWindowPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(program_, &status, WNOHANG) == program_) {
      program_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(kPoll);
  }
  return std::nullopt;
}

void XvfbSession::sendKeys(const std::vector<std::string>& keys) {
  EXPECT_TRUE(display_.sendKeys(keys)) << "xdotool (is the package xdotool installed?)";
}

void XvfbSession::click(int x, int y) {
  int status = -1;
  RunCommand({"env", "DISPLAY=" + display_.name(), "xdotool", "mousemove", "--window",
              std::to_string(window_), std::to_string(x), std::to_string(y), "click", "1"},
             &status);
  EXPECT_EQ(status, 0) << "xdotool (is the package xdotool installed?)";
}

void XvfbSession::resize(int width, int height) {
  // Whole on the screen, or the window could not be read back.
  XMoveResizeWindow(display_.x(), window_, 0, 0, static_cast<unsigned>(width),
                    static_cast<unsigned>(height));
  XSync(display_.x(), False);
}

void XvfbSession::closeWindow() {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window_;
  event.xclient.message_type = XInternAtom(display_.x(), "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_.x(), "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_.x(), window_, False, NoEventMask, &event);
  XSync(display_.x(), False);
}

pixels::Picture XvfbSession::screenshot() {
  pixels::Picture picture;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display_.x(), window_, &attributes) ||
      attributes.map_state != IsViewable) {
    // Shown anew (SDL may remake its window for a renderer): the new one.
    window_ = display_.waitForWindow(kWindowName, program_);
    if (window_ == 0) return picture;
  }
  WindowPixels shot = display_.capture(window_);
  picture.width = shot.width;
  picture.height = shot.height;
  picture.rgb = std::move(shot.rgb);
  return picture;
}

bool XvfbSession::waitForPixel(int x, int y, platform::Rgb colour) {
  const auto deadline = std::chrono::steady_clock::now() + kWindowPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    const pixels::Picture shot = screenshot();
    if (x < shot.width && y < shot.height && shot.at(x, y) == colour) return true;
    std::this_thread::sleep_for(kPoll);
  }
  return false;
}

int XvfbSession::waitForPicture(const std::vector<pixels::Picture>& pictures,
                                const std::string& what) {
  pixels::Picture shot;
  const auto deadline = std::chrono::steady_clock::now() + kWindowPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    shot = screenshot();
    for (std::size_t i = 0; i < pictures.size(); ++i)
      if (shot == pictures[i]) return static_cast<int>(i);
    std::this_thread::sleep_for(kPoll);
  }
  const std::string file = ::testing::TempDir() + "/window-" + what + ".png";
  if (shot.width == 0) {
    ADD_FAILURE() << "the window never showed " << what << "; it could not be read back";
  } else {
    pixels::WritePng(file, shot);
    ADD_FAILURE() << "the window never showed " << what << "; it showed " << file;
  }
  return -1;
}

}  // namespace logarix::e2e
