#include "e2e/tmux_session.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "e2e/terminal_identity.h"

namespace logarix::e2e {
namespace {

constexpr std::chrono::milliseconds kPollStep{50};

std::string Quote(std::string_view s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

// Applies one SGR sequence's parameters to the pen.
void ApplySgr(std::string_view parameters, std::string& foreground, std::string& background) {
  std::vector<int> p;
  std::size_t start = 0;
  while (start <= parameters.size()) {
    const std::size_t end = std::min(parameters.find(';', start), parameters.size());
    p.push_back(end > start ? std::atoi(std::string(parameters.substr(start, end - start)).c_str())
                            : 0);
    start = end + 1;
  }
  for (std::size_t i = 0; i < p.size(); ++i) {
    const int v = p[i];
    if (v == 0) {
      foreground.clear();
      background.clear();
    } else if (v == 39) {
      foreground.clear();
    } else if (v == 49) {
      background.clear();
    } else if ((v >= 30 && v <= 37) || (v >= 40 && v <= 47)) {
      (v < 40 ? foreground : background) = "i" + std::to_string(v % 10);
    } else if ((v >= 90 && v <= 97) || (v >= 100 && v <= 107)) {
      (v < 100 ? foreground : background) = "i" + std::to_string(v % 10 + 8);
    } else if ((v == 38 || v == 48) && i + 1 < p.size()) {
      std::string& target = v == 38 ? foreground : background;
      if (p[i + 1] == 5 && i + 2 < p.size()) {
        target = "i" + std::to_string(p[i + 2]);
        i += 2;
      } else if (p[i + 1] == 2 && i + 4 < p.size()) {
        target = std::to_string(p[i + 2]) + "," + std::to_string(p[i + 3]) + "," +
                 std::to_string(p[i + 4]);
        i += 4;
      }
    }
  }
}

int Utf8Length(unsigned char lead) {
  return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::atomic<int> sessionCount{0};

}  // namespace

std::string TerminalScreen::text(int column, int row, int count) const {
  std::string out;
  for (int i = 0; i < count && column - 1 + i < width; ++i) out += at(column + i, row).text;
  return out;
}

bool TerminalScreen::contains(std::string_view wanted) const {
  for (int r = 1; r <= height; ++r)
    if (row(r).find(wanted) != std::string::npos) return true;
  return false;
}

TerminalScreen ParseCapture(std::string_view capture, int width, int height) {
  TerminalScreen screen;
  screen.width = width;
  screen.height = height;
  screen.cells.assign(height, std::vector<ScreenCell>(width));
  std::string foreground, background;
  int row = 0, column = 0;
  for (std::size_t i = 0; i < capture.size();) {
    const auto c = static_cast<unsigned char>(capture[i]);
    if (c == 0x1B && i + 1 < capture.size() && capture[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < capture.size() && !(capture[end] >= 0x40 && capture[end] <= 0x7E)) ++end;
      if (end < capture.size() && capture[end] == 'm')
        ApplySgr(capture.substr(i + 2, end - i - 2), foreground, background);
      i = end + 1;
    } else if (c == '\n') {
      ++row;
      column = 0;
      ++i;
    } else {
      const std::size_t n = static_cast<std::size_t>(Utf8Length(c));
      if (row < height && column < width)
        screen.cells[row][column] = {std::string(capture.substr(i, n)), foreground, background};
      ++column;
      i += n;
    }
  }
  return screen;
}

std::string ProgramPath() {
  const char* path = std::getenv("LOGARIX_BINARY");
  return path != nullptr ? path : "";
}

std::string RunCommand(const std::vector<std::string>& argv, int* status) {
  int out[2];
  if (pipe(out) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    unsetenv("TMUX");
    execvp(args[0], args.data());
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(out[0]);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  if (status != nullptr) *status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return text;
}

bool TmuxAvailable() {
  int status = -1;
  RunCommand({"tmux", "-V"}, &status);
  return status == 0;
}

TmuxSession::TmuxSession(TmuxOptions options) : options_(std::move(options)) {
  const std::string id = std::to_string(getpid()) + "-" + std::to_string(sessionCount.fetch_add(1));
  socket_ = "logarix-e2e-" + id;
  dir_ = (std::filesystem::temp_directory_path() / ("logarix-e2e-" + id)).string();
  std::filesystem::create_directories(dir_);
  std::string command = "exec env -u COLORTERM";
  for (const char* name : kTerminalIdentityVariables) command += std::string(" -u ") + name;
  if (options_.tmuxUnset) command += " -u TMUX";
  command += " TERM=" + Quote(options_.term);
  if (!options_.colorTerm.empty()) command += " COLORTERM=" + Quote(options_.colorTerm);
  for (const std::string& entry : options_.environment) command += " " + Quote(entry);
  if (options_.program.empty()) command += " " + Quote(ProgramPath());
  for (const std::string& p : options_.program) command += " " + Quote(p);
  for (const std::string& a : options_.arguments) command += " " + Quote(a);
  if (!options_.input.empty()) command += " < " + Quote(options_.input);
  // Job control gives the program its own process group, as an interactive
  // shell would, so that Ctrl-Z stops it; fg resumes it once told to.
  std::ofstream(dir_ + "/program.sh") << "echo $$ > pid\n" << command << "\n";
  std::ofstream script(dir_ + "/run.sh");
  script << "#!/bin/bash\n"
         << "set -m\n"
         << "cd " << Quote(dir_) << "\n"
         << "stty -g > before\n"
         << "bash ./program.sh\n"
         << "st=$?\n"
         << "if [ \"$st\" = 148 ]; then\n"
         << "  stty -g > suspended\n"
         << "  while [ ! -e resume ]; do sleep 0.05; done\n"
         << "  fg; st=$?\n"
         << "fi\n"
         << "stty -g > after\n"
         << "echo \"$st\" > status.part && mv status.part status\n"
         << "exec sleep 600\n";
  script.close();
  std::filesystem::permissions(dir_ + "/run.sh", std::filesystem::perms::owner_all);
  RunCommand({"tmux", "-L", socket_, "-f", "/dev/null", "new-session", "-d", "-s", "e2e", "-x",
              std::to_string(options_.width), "-y", std::to_string(options_.height),
              dir_ + "/run.sh"});
}

TmuxSession::~TmuxSession() {
  if (!note("status")) {
    if (auto pid = note("pid")) kill(std::atoi(pid->c_str()), SIGKILL);
  }
  RunCommand({"tmux", "-L", socket_, "kill-server"});
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

void TmuxSession::sendKeys(std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys) {
    RunCommand({"tmux", "-L", socket_, "send-keys", "-t", "e2e", std::string(key)});
    // One key per read, as a person types.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void TmuxSession::resize(int width, int height) {
  options_.width = width;
  options_.height = height;
  RunCommand({"tmux", "-L", socket_, "resize-window", "-t", "e2e", "-x", std::to_string(width),
              "-y", std::to_string(height)});
}

TerminalScreen TmuxSession::capture() {
  return ParseCapture(
      RunCommand({"tmux", "-L", socket_, "capture-pane", "-p", "-e", "-N", "-t", "e2e"}),
      options_.width, options_.height);
}

bool TmuxSession::waitFor(const std::function<bool(const TerminalScreen&)>& ready) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    if (ready(capture())) return true;
    std::this_thread::sleep_for(kPollStep);
  }
  return false;
}

bool TmuxSession::waitForText(std::string_view text) {
  return waitFor([&](const TerminalScreen& s) { return s.contains(text); });
}

std::string TmuxSession::format(std::string_view request) {
  std::string out = RunCommand(
      {"tmux", "-L", socket_, "display-message", "-p", "-t", "e2e", std::string(request)});
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::optional<std::string> TmuxSession::note(std::string_view name) {
  const std::string path = dir_ + "/" + std::string(name);
  if (!std::filesystem::exists(path)) return std::nullopt;
  return ReadFile(path);
}

bool TmuxSession::waitForNote(std::string_view name) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    if (note(name)) return true;
    std::this_thread::sleep_for(kPollStep);
  }
  return false;
}

void TmuxSession::touchNote(std::string_view name) {
  std::ofstream(dir_ + "/" + std::string(name)) << "\n";
}

pid_t TmuxSession::programPid() {
  if (!waitForNote("pid")) return -1;
  return static_cast<pid_t>(std::atoi(note("pid")->c_str()));
}

std::optional<int> TmuxSession::waitForStatus() {
  if (!waitForNote("status")) return std::nullopt;
  return std::atoi(note("status")->c_str());
}

::testing::AssertionResult TmuxSession::terminalGivenBack() {
  if (!waitForNote("after")) return ::testing::AssertionFailure() << "the run did not end";
  const std::string before = note("before").value_or("?");
  const std::string after = note("after").value_or("?");
  if (before != after)
    return ::testing::AssertionFailure() << "line settings " << before << " became " << after;
  if (format("#{alternate_on}") != "0")
    return ::testing::AssertionFailure() << "still on the alternate screen";
  if (format("#{cursor_flag}") != "1") return ::testing::AssertionFailure() << "cursor hidden";
  return ::testing::AssertionSuccess();
}

}  // namespace logarix::e2e
