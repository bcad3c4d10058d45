#include "e2e/xvfb_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "e2e/tmux_session.h"
#include "frontends/pixels/png_file.h"

// Last: Xlib's macros would clash with the names of the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace logarix::e2e {
namespace {

constexpr auto kPoll = std::chrono::milliseconds(50);

// Runs argv with extra environment entries, not waiting; standard error
// into a file where one is named.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const std::string& standardError = "") {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // Ends with the test, however the test ends.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (!standardError.empty())
    dup2(open(standardError.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
  for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

bool Running(pid_t pid) {
  return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0;
}

void Stop(pid_t& pid) {
  if (pid <= 0) return;
  if (Running(pid)) {
    kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Running(pid) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(kPoll);
    if (Running(pid)) kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  pid = -1;
}

// An X request that fails (a window not yet mapped, say) is only noted:
// Xlib's own handler would end the test.
int NoteXError(::Display*, XErrorEvent*) {
  return 0;
}

std::string WindowName(::Display* x, ::Window w) {
  char* name = nullptr;
  std::string text;
  if (XFetchName(x, w, &name) && name != nullptr) text = name;
  if (name != nullptr) XFree(name);
  return text;
}

bool Viewable(::Display* x, ::Window w) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(x, w, &attributes) && attributes.map_state == IsViewable;
}

// The window shown with this name: one that is not (yet, or any more)
// shown is not the program's window on the screen.
::Window FindWindow(::Display* x, const std::string& name) {
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  ::Window found = 0;
  if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && found == 0; ++i)
      if (WindowName(x, children[i]) == name && Viewable(x, children[i])) found = children[i];
    if (children != nullptr) XFree(children);
  }
  return found;
}

// The display number that a server started with -displayfd writes, once
// it accepts connections; -1 when it gives none in time.
int ReadDisplayNumber(int fd) {
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + kWindowPatience;
  while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(kPoll.count())) <= 0) continue;
    char chunk[16];
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  if (text.find('\n') == std::string::npos) return -1;
  return std::atoi(text.c_str());
}

}  // namespace

XvfbSession::XvfbSession() {
  XSetErrorHandler(NoteXError);
  // The server picks a free display itself and names it: a number chosen
  // here could be another server's, taken between the look and the start.
  int pipeEnds[2];
  if (pipe(pipeEnds) == 0) {
    server_ = Spawn({"Xvfb", "-displayfd", std::to_string(pipeEnds[1]), "-screen", "0",
                     "1600x1000x24", "-nolisten", "tcp"},
                    {});
    close(pipeEnds[1]);
    display_ = ReadDisplayNumber(pipeEnds[0]);
    close(pipeEnds[0]);
    if (display_ >= 0) x_ = XOpenDisplay(displayName().c_str());
    if (x_ == nullptr) Stop(server_);
  }
  if (x_ == nullptr) failure_ = "Xvfb did not start (is the package xvfb installed?)";
}

XvfbSession::~XvfbSession() {
  Stop(program_);
  if (x_ != nullptr) XCloseDisplay(x_);
  Stop(server_);
}

bool XvfbSession::startProgram(const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment,
                               const std::string& standardError) {
  std::vector<std::string> argv = {ProgramPath()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<std::string> env = environment;
  env.push_back("DISPLAY=" + displayName());
  program_ = Spawn(argv, env, standardError);
  const auto deadline = std::chrono::steady_clock::now() + kWindowPatience;
  while (window_ == 0 && Running(program_) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kPoll);
    window_ = FindWindow(x_, "LOGARIX");
  }
  if (window_ == 0) return false;
  // Without a window manager the keyboard follows the pointer: put it in.
  XWarpPointer(x_, 0, window_, 0, 0, 0, 0, 20, 20);
  XSetInputFocus(x_, window_, RevertToPointerRoot, CurrentTime);
  XSync(x_, False);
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
  std::vector<std::string> argv = {"env", "DISPLAY=" + displayName(), "xdotool", "key", "--delay",
                                   "30"};
  argv.insert(argv.end(), keys.begin(), keys.end());
  int status = -1;
  RunCommand(argv, &status);
  EXPECT_EQ(status, 0) << "xdotool (is the package xdotool installed?)";
}

void XvfbSession::click(int x, int y) {
  int status = -1;
  RunCommand({"env", "DISPLAY=" + displayName(), "xdotool", "mousemove", "--window",
              std::to_string(window_), std::to_string(x), std::to_string(y), "click", "1"},
             &status);
  EXPECT_EQ(status, 0) << "xdotool (is the package xdotool installed?)";
}

void XvfbSession::resize(int width, int height) {
  // Whole on the screen, or the window could not be read back.
  XMoveResizeWindow(x_, window_, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(x_, False);
}

void XvfbSession::closeWindow() {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window_;
  event.xclient.message_type = XInternAtom(x_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(x_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(x_, window_, False, NoEventMask, &event);
  XSync(x_, False);
}

pixels::Picture XvfbSession::screenshot() {
  pixels::Picture picture;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(x_, window_, &attributes) || attributes.map_state != IsViewable) {
    // Shown anew (SDL may remake its window for a renderer): the new one.
    window_ = FindWindow(x_, "LOGARIX");
    if (window_ == 0 || !XGetWindowAttributes(x_, window_, &attributes)) return picture;
  }
  XImage* image = XGetImage(x_, window_, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return picture;
  picture.width = attributes.width;
  picture.height = attributes.height;
  picture.rgb.reserve(static_cast<std::size_t>(picture.width) * picture.height * 3);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      picture.rgb.push_back(static_cast<std::uint8_t>((pixel & image->red_mask) >> 16));
      picture.rgb.push_back(static_cast<std::uint8_t>((pixel & image->green_mask) >> 8));
      picture.rgb.push_back(static_cast<std::uint8_t>(pixel & image->blue_mask));
    }
  }
  XDestroyImage(image);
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
