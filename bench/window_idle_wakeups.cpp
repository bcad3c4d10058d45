// Wakeups of the window while idle: the pixel program in its window on a
// private X server (Xvfb), keys typed with xdotool, left alone on each
// screen for a while, and the context switches and CPU time it took in
// that time (from /proc). Only the cursor's blink should wake it.
//
//   window_idle_wakeups [--seconds N] [BINARY]   default: 5 s, the built logarix

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "process_usage.h"

namespace {

struct Screen {
  const char* name;
  const char* keys;  // xdotool's names, typed once the window shows
};

constexpr Screen kScreens[] = {
    {"menu", ""},
    {"form (conversion 3)", "3"},
    {"help from the menu", "F1"},
    {"help from a form", "3 F1"},
};

pid_t Spawn(const std::vector<std::string>& argv, const std::string& display) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  freopen("/dev/null", "w", stderr);
  execvp(args[0], args.data());
  _exit(127);
}

void Stop(pid_t pid) {
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// The X server picks a free display and names it on a pipe.
pid_t StartServer(std::string& display) {
  int ends[2];
  if (pipe(ends) != 0) return -1;
  const pid_t server = Spawn({"Xvfb", "-displayfd", std::to_string(ends[1]), "-screen", "0",
                              "1600x1000x24", "-nolisten", "tcp"},
                             "");
  close(ends[1]);
  char number[16] = {};
  const ssize_t got = read(ends[0], number, sizeof number - 1);
  close(ends[0]);
  if (got <= 0) return -1;
  display = ":" + std::to_string(std::atoi(number));
  return server;
}

// Bounded: a search for a window that never shows would wait forever.
bool Xdotool(const std::string& display, const std::string& arguments) {
  const std::string command =
      "DISPLAY=" + display + " timeout 30 xdotool " + arguments + " >/dev/null";
  return std::system(command.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = 5;
  std::string binary = LOGARIX_BINARY;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = std::atoi(argv[++i]);
    } else {
      binary = argv[i];
    }
  }
  std::string display;
  const pid_t server = StartServer(display);
  if (server < 0 || std::system("command -v xdotool >/dev/null") != 0) {
    // A server of ours outlives the bench unless stopped.
    if (server > 0) Stop(server);
    std::printf("skipped: needs Xvfb and xdotool\n");
    return 0;
  }
  std::printf("%s --window, idle %d s per screen\n\n", binary.c_str(), seconds);
  std::printf("| screen | wakeups | CPU time |\n|---|---|---|\n");
  for (const Screen& screen : kScreens) {
    const pid_t program = Spawn({binary, "--window", "--scale", "1"}, display);
    // Without a window manager the keyboard follows the pointer: put it in.
    if (!Xdotool(display, "search --sync --name LOGARIX mousemove --window %1 20 20")) {
      std::printf("| %s | no window | |\n", screen.name);
      Stop(program);
      continue;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    if (*screen.keys) Xdotool(display, std::string("key --delay 30 ") + screen.keys);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    logarix::bench::PrintIdleRow(screen.name, program, seconds);
    Stop(program);
  }
  Stop(server);
  return 0;
}
