// The bench of real terminal emulators: each of Debian 12's that CI has
// runs the program on a virtual X display (Xvfb), typed to with real key
// events (XTEST, the keyboard focus on the terminal's window) and looked at
// in screenshots read from the X server. In each, 100 W typed into
// conversion 3 shows 50.00 dBm, F9 changes the background colour seen on
// the screen, the other function keys arrive but for those the terminal
// keeps for itself, Alt X ends the program with status 0, the 16 colours
// and the cursor's colour that the terminal answers after the run are
// those it answered before, and no sextant is written to a terminal that
// would take it from a font.
//
// A probe runs in each terminal in place of a shell (bench_probe.cpp): it
// asks for the colours before and after, and passes the program's bytes
// on, keeping a copy; the copy played back in tmux tells what the program
// drew. A terminal that cannot run here says so and is skipped.
//
// With LOGARIX_BENCH_PICTURES set to a folder, each terminal's screenshot
// of the form is written there with ImageMagick's import (the README's
// pictures; nothing compares them).

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/terminal_identity.h"
#include "e2e/tmux_session.h"
#include "e2e/x_display.h"
#include "support/process.h"

namespace logarix::e2e {
namespace {

namespace fs = std::filesystem;
using testing::ReadWholeFile;

constexpr auto kPoll = std::chrono::milliseconds(100);
constexpr char kSextantLead[] = "\xF0\x9F\xAC";  // U+1FB00-1FB3F in UTF-8
// The font of every terminal, at one size, so that the pictures stay the
// same from run to run.
constexpr char kFont[] = "DejaVu Sans Mono";

struct BenchTerminal {
  const char* name;    // the test's and the picture's
  const char* binary;  // looked for on PATH
  // The terminal's command line, running the probe's.
  std::vector<std::string> (*command)(const std::vector<std::string>& probe);
  bool drawsSextants;                   // so the program must have chosen them
  bool softwareGl;                      // draws with OpenGL: Mesa's software renderer here
  std::vector<std::string> keeps = {};  // the program's keys the terminal keeps for itself
};

void PrintTo(const BenchTerminal& t, std::ostream* os) {
  *os << t.name;
}

std::vector<std::string> Then(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

std::vector<std::string> Xterm(const std::vector<std::string>& probe, const char* term) {
  return Then({"xterm", "-tn", term, "-fa", kFont, "-fs", "11", "-geometry", "80x25+0+0", "-e"},
              probe);
}

std::vector<std::string> Rxvt(const std::vector<std::string>& probe, const char* term) {
  return Then({"urxvt", "-tn", term, "-fn", std::string("xft:") + kFont + ":pixelsize=15",
               "-geometry", "80x25+0+0", "-e"},
              probe);
}

const BenchTerminal kTerminals[] = {
    {"xterm", "xterm", [](const auto& probe) { return Xterm(probe, "xterm"); }, false, false},
    {"xterm_256color", "xterm", [](const auto& probe) { return Xterm(probe, "xterm-256color"); },
     false, false},
    {"rxvt_unicode", "urxvt", [](const auto& probe) { return Rxvt(probe, "rxvt-unicode"); }, false,
     false},
    {"rxvt_unicode_256color", "urxvt",
     [](const auto& probe) { return Rxvt(probe, "rxvt-unicode-256color"); }, false, false},
    {"st", "st",
     [](const auto& probe) {
       return Then({"st", "-f", std::string(kFont) + ":pixelsize=15", "-g", "80x25+0+0", "-e"},
                   probe);
     },
     false, false},
    {"kitty", "kitty",
     [](const auto& probe) {
       return Then({"kitty", "--config", "NONE", "-o", std::string("font_family=") + kFont, "-o",
                    "font_size=11", "-o", "initial_window_width=80c", "-o",
                    "initial_window_height=25c", "-o", "remember_window_size=no"},
                   probe);
     },
     true, true},
    {"alacritty", "alacritty",
     [](const auto& probe) {
       return Then(
           {"alacritty", "-o", std::string("font.normal.family=") + kFont, "-o", "font.size=11",
            "-o", "window.dimensions.columns=80", "-o", "window.dimensions.lines=25", "-e"},
           probe);
     },
     false, true},
    // A VTE terminal; it wants a D-Bus session of its own.
    {"xfce4_terminal",
     "xfce4-terminal",
     [](const auto& probe) {
       return Then({"dbus-run-session", "--", "xfce4-terminal", "--disable-server",
                    std::string("--font=") + kFont + " 11", "--geometry=80x25+0+0",
                    "--hide-menubar", "--hide-toolbar", "--hide-scrollbar", "-x"},
                   probe);
     },
     true,
     false,
     {"F1", "F11"}},
};

bool OnPath(const std::string& binary) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');)
    if (!folder.empty() && access((fs::path(folder) / binary).c_str(), X_OK) == 0) return true;
  return false;
}

bool WaitFor(const std::function<bool()>& ready, std::chrono::seconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(kPoll);
  }
  return true;
}

// Once the program has written nothing for a while: what it drew is on
// the screen.
void WaitForQuiet(const fs::path& file) {
  std::uintmax_t size = 0;
  int still = 0;
  WaitFor(
      [&] {
        std::error_code e;
        const std::uintmax_t now = fs::file_size(file, e);
        still = now == size ? still + 1 : 0;
        size = now;
        return still >= 7;
      },
      std::chrono::seconds(15));
}

// The colour most of the window shows: the page's background.
std::string MostColour(const XDisplay& display, unsigned long window) {
  const WindowPixels shot = display.capture(window);
  std::map<std::uint32_t, int> count;
  for (std::size_t i = 0; i + 2 < shot.rgb.size(); i += 3)
    ++count[std::uint32_t{shot.rgb[i]} << 16 | std::uint32_t{shot.rgb[i + 1]} << 8 |
            shot.rgb[i + 2]];
  if (count.empty()) return "none";
  const auto most = std::max_element(
      count.begin(), count.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  const std::uint32_t c = most->first;
  return std::to_string(c >> 16) + "," + std::to_string(c >> 8 & 0xFF) + "," +
         std::to_string(c & 0xFF);
}

// The program's output so far played back in tmux at the terminal's size:
// the screen it drew.
std::string Replayed(const fs::path& output, const std::string& name) {
  const fs::path copy = output.string() + ".replay";
  fs::copy_file(output, copy, fs::copy_options::overwrite_existing);
  int columns = 80, rows = 25;
  std::ifstream(output.string() + ".size") >> columns >> rows;
  const std::string socket = "logarix-bench-" + std::to_string(getpid()) + "-" + name;
  RunCommand({"tmux", "-L", socket, "-f", "/dev/null", "new-session", "-d", "-x",
              std::to_string(columns), "-y", std::to_string(rows),
              "cat '" + copy.string() + "'; exec sleep 60"});
  std::string screen, last;
  WaitFor(
      [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        last = screen;
        screen = RunCommand({"tmux", "-L", socket, "capture-pane", "-p"});
        return !screen.empty() && screen == last;
      },
      std::chrono::seconds(10));
  RunCommand({"tmux", "-L", socket, "kill-server"});
  return screen;
}

std::string Unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 2, 2)), nullptr, 16));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

struct Results {
  int status = -1;
  std::string before, after;  // the terminal's answers
};

Results ReadResults(const fs::path& file) {
  Results r;
  std::istringstream in(ReadWholeFile(file.string()));
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("status ")) r.status = std::stoi(line.substr(7));
    if (line.starts_with("before ")) r.before = Unescaped(line.substr(7));
    if (line.starts_with("after ")) r.after = Unescaped(line.substr(6));
  }
  return r;
}

// The colours in a round of answers: OSC 4's by entry, OSC 12's as
// "cursor".
std::map<std::string, std::string> AnsweredColours(const std::string& answers) {
  std::map<std::string, std::string> colours;
  for (std::size_t at = answers.find("\x1b]"); at != std::string::npos;
       at = answers.find("\x1b]", at + 1)) {
    const std::size_t end = answers.find_first_of("\x1b\a", at + 2);
    const std::string body = answers.substr(at + 2, end - at - 2);
    const std::size_t colourAt = body.rfind(';');
    if (colourAt == std::string::npos) continue;
    const std::string what = body.starts_with("4;") ? body.substr(2, colourAt - 2) : "cursor";
    colours[what] = body.substr(colourAt + 1);
  }
  return colours;
}

class TerminalBench : public ::testing::TestWithParam<BenchTerminal> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(ProgramPath().empty()) << "LOGARIX_BINARY is not set";
    const char* probe = std::getenv("LOGARIX_BENCH_PROBE");
    ASSERT_NE(probe, nullptr) << "LOGARIX_BENCH_PROBE is not set";
    probe_ = probe;
    for (const char* tool : {"Xvfb", "xdotool", "tmux"})
      if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed: the bench cannot run here";
  }
  std::string probe_;
};

TEST_P(TerminalBench, RunsTheProgramAsItsUsersWould) {
  const BenchTerminal& t = GetParam();
  if (!OnPath(t.binary)) GTEST_SKIP() << t.name << ": " << t.binary << " is not installed, skipped";
  XDisplay display("1280x800x24");
  if (!display.failure().empty()) GTEST_SKIP() << t.name << ": " << display.failure();

  const fs::path dir =
      fs::temp_directory_path() / ("logarix-bench-" + std::to_string(getpid()) + "-" + t.name);
  fs::remove_all(dir);
  fs::create_directories(dir / "home");
  const fs::path results = dir / "results", output = dir / "output";
  // The terminal as its package sets it up: no configuration of a user,
  // none of the variables of the terminal the tests run in.
  std::vector<std::string> command = {"env", "-u", "TMUX", "-u", "STY", "-u", "COLORTERM"};
  for (const char* name : kTerminalIdentityVariables) command.insert(command.end(), {"-u", name});
  command = Then(command, t.command({probe_, results.string(), output.string(), ProgramPath()}));
  std::vector<std::string> environment = {"HOME=" + (dir / "home").string(),
                                          "XDG_CONFIG_HOME=" + (dir / "home/config").string(),
                                          "XDG_CACHE_HOME=" + (dir / "home/cache").string(),
                                          "XDG_RUNTIME_DIR=" + dir.string(), "LANG=C.UTF-8"};
  if (t.softwareGl) environment.push_back("LIBGL_ALWAYS_SOFTWARE=1");
  pid_t terminal = display.spawn(command, environment);
  const unsigned long window = display.waitForWindow("", terminal);
  if (window == 0) {
    StopProcess(terminal);
    GTEST_SKIP() << t.name << " showed no window on Xvfb: it cannot run here, skipped";
  }
  const auto shows = [&](std::string_view text) {
    return WaitFor([&] { return ReadWholeFile(output.string()).find(text) != std::string::npos; },
                   std::chrono::seconds(30));
  };
  if (!shows("Decibel calculator")) {
    const bool probeRan = fs::exists(output.string() + ".size");
    StopProcess(terminal);
    if (!probeRan) GTEST_SKIP() << t.name << " ran no program: it cannot run here, skipped";
    FAIL() << t.name << ": the program showed no title screen";
  }
  WaitForQuiet(output);  // the answers taken, the page drawn anew if need be
  display.focus(window);

  // The road of one entry, typed.
  ASSERT_TRUE(display.sendKeys({"3"})) << "xdotool";
  ASSERT_TRUE(shows("Reference to 1mW")) << "conversion 3 never opened: the keys did not arrive";
  display.sendKeys({"Home", "Delete", "Delete", "Delete", "Delete", "Delete", "Delete", "Delete",
                    "Delete", "1", "0", "0", "space", "W", "Return"});
  WaitForQuiet(output);
  const std::string screen = Replayed(output, t.name);
  EXPECT_NE(screen.find("100 W"), std::string::npos) << screen;
  EXPECT_NE(screen.find("50.00 dBm"), std::string::npos) << screen;
  if (const char* pictures = std::getenv("LOGARIX_BENCH_PICTURES")) {
    ASSERT_TRUE(OnPath("import")) << "ImageMagick's import writes the pictures: not installed";
    const fs::path picture = fs::path(pictures) / (std::string("terminal-") + t.name + ".png");
    RunCommand({"env", "DISPLAY=" + display.name(), "import", "-window", std::to_string(window),
                picture.string()});
  }

  // Back to the menu, where F9 gives the next background colour: on the
  // screen, too.
  display.sendKeys({"Escape"});
  WaitForQuiet(output);
  const std::string background = MostColour(display, window);
  display.sendKeys({"F9"});
  std::string changed;
  EXPECT_TRUE(WaitFor(
      [&] {
        changed = MostColour(display, window);
        return changed != background;
      },
      std::chrono::seconds(10)))
      << "the background stayed " << background;
  // The program's other function keys reach it, but for those the
  // terminal keeps for itself: F10, F11 and F12 change its colours, F1
  // opens the help (which Esc closes).
  for (const std::string key : {"F10", "F11", "F12", "F1"}) {
    const std::size_t was = ReadWholeFile(output.string()).size();
    display.sendKeys({key});
    const bool arrived = WaitFor([&] { return ReadWholeFile(output.string()).size() > was; },
                                 std::chrono::seconds(1));
    const bool kept = std::find(t.keeps.begin(), t.keeps.end(), key) != t.keeps.end();
    EXPECT_EQ(arrived, !kept) << key << (kept ? " is the terminal's own" : " never arrived");
    WaitForQuiet(output);
  }
  display.sendKeys({"Escape"});

  display.sendKeys({"alt+x"});
  const bool ended = WaitFor([&] { return fs::exists(results); }, std::chrono::seconds(30));
  StopProcess(terminal);
  ASSERT_TRUE(ended) << "Alt X did not end the program";
  const Results r = ReadResults(results);
  EXPECT_EQ(r.status, 0);

  const std::map<std::string, std::string> before = AnsweredColours(r.before);
  EXPECT_EQ(AnsweredColours(r.after), before);
  int entries = 0;
  for (int i = 0; i < 16; ++i) entries += before.count(std::to_string(i)) ? 1 : 0;
  if (entries < 16) std::printf("%s answered %d of the 16 colours\n", t.name, entries);

  const bool sextants = ReadWholeFile(output.string()).find(kSextantLead) != std::string::npos;
  EXPECT_EQ(sextants, t.drawsSextants)
      << (t.drawsSextants ? "no sextants where the terminal draws them"
                          : "sextants written to a terminal that takes them from a font");
  if (!HasFailure()) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Debian12, TerminalBench, ::testing::ValuesIn(kTerminals),
                         [](const ::testing::TestParamInfo<BenchTerminal>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace logarix::e2e
