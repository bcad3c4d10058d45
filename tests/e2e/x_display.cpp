#include "e2e/x_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "e2e/tmux_session.h"

// Last: Xlib's macros would clash with the names of the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace logarix::e2e {
namespace {

constexpr auto kPoll = std::chrono::milliseconds(50);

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

// The window shown with this name, or with an empty name the largest one
// shown: one that is not (yet, or any more) shown is none on the screen.
::Window FindWindow(::Display* x, const std::string& name) {
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  ::Window found = 0;
  long largest = 0;
  if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes a{};
      if (!XGetWindowAttributes(x, children[i], &a) || a.map_state != IsViewable) continue;
      const long area = static_cast<long>(a.width) * a.height;
      if (name.empty() ? area > largest : WindowName(x, children[i]) == name) {
        found = children[i];
        largest = area;
        if (!name.empty()) break;
      }
    }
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

}  // namespace

bool Running(pid_t pid) {
  return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0;
}

void StopProcess(pid_t& pid) {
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

// The server picks a free display itself and names it: a number chosen
// here could be another server's, taken between the look and the start.
XDisplay::XDisplay(const std::string& screen) {
  XSetErrorHandler(NoteXError);
  int pipeEnds[2];
  if (pipe(pipeEnds) == 0) {
    server_ = Spawn({"Xvfb", "-displayfd", std::to_string(pipeEnds[1]), "-screen", "0", screen,
                     "-nolisten", "tcp"},
                    {});
    close(pipeEnds[1]);
    number_ = ReadDisplayNumber(pipeEnds[0]);
    close(pipeEnds[0]);
    if (number_ >= 0) x_ = XOpenDisplay(name().c_str());
    if (x_ == nullptr) StopProcess(server_);
  }
  if (x_ == nullptr) failure_ = "Xvfb did not start (is the package xvfb installed?)";
}

XDisplay::~XDisplay() {
  if (x_ != nullptr) XCloseDisplay(x_);
  StopProcess(server_);
}

pid_t XDisplay::spawn(const std::vector<std::string>& argv,
                      const std::vector<std::string>& environment,
                      const std::string& standardError) {
  std::vector<std::string> env = environment;
  env.push_back("DISPLAY=" + name());
  return Spawn(argv, env, standardError);
}

unsigned long XDisplay::waitForWindow(const std::string& windowName, pid_t alive) {
  const auto deadline = std::chrono::steady_clock::now() + kWindowPatience;
  ::Window window = 0;
  while (window == 0 && Running(alive) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kPoll);
    window = FindWindow(x_, windowName);
  }
  return window;
}

void XDisplay::focus(unsigned long window) {
  XWarpPointer(x_, 0, window, 0, 0, 0, 0, 20, 20);
  XSetInputFocus(x_, window, RevertToPointerRoot, CurrentTime);
  XSync(x_, False);
}

bool XDisplay::sendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> argv = {"env", "DISPLAY=" + name(), "xdotool", "key", "--delay", "30"};
  argv.insert(argv.end(), keys.begin(), keys.end());
  int status = -1;
  RunCommand(argv, &status);
  return status == 0;
}

WindowPixels XDisplay::capture(unsigned long window) const {
  WindowPixels shot;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(x_, window, &attributes) || attributes.map_state != IsViewable)
    return shot;
  XImage* image = XGetImage(x_, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return shot;
  shot.width = attributes.width;
  shot.height = attributes.height;
  shot.rgb.reserve(static_cast<std::size_t>(shot.width) * shot.height * 3);
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      shot.rgb.push_back(static_cast<std::uint8_t>((pixel & image->red_mask) >> 16));
      shot.rgb.push_back(static_cast<std::uint8_t>((pixel & image->green_mask) >> 8));
      shot.rgb.push_back(static_cast<std::uint8_t>(pixel & image->blue_mask));
    }
  }
  XDestroyImage(image);
  return shot;
}

}  // namespace logarix::e2e
