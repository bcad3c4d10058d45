// The terminal's frames: what one keystroke in a field and one palette
// change cost in bytes and time. The screens come from headless runs of the
// real program; the frames are written to a pipe as they would be to the
// terminal.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "frontends/terminal/screen_writer.h"
#include "frontends/terminal/terminal_modes.h"
#include "platform/headless.h"
#include "platform/key_script.h"
#include "screen/glyph_stand_ins.h"
#include "shell/run.h"

namespace logarix {
namespace {

using terminal::ColourDepth;

// The screen the program shows when it next waits for a key after script.
platform::VideoState ScreenAfter(std::string_view script) {
  platform::HeadlessMachine machine({}, platform::ParseKeyScript(script).events);
  shell::ProgramState program;
  shell::RunProgram(program, machine, {}, nullptr);
  return machine.shown();
}

// A pipe that swallows what is written to it.
struct Sink {
  int fds[2] = {-1, -1};
  Sink() {
    if (pipe(fds) == 0) fcntl(fds[0], F_SETFL, O_NONBLOCK);
  }
  ~Sink() {
    close(fds[0]);
    close(fds[1]);
  }
  void take(const std::string& frame) {
    terminal::WriteAll(fds[1], frame.data(), frame.size());
    std::array<char, 65536> drain;
    while (read(fds[0], drain.data(), drain.size()) > 0) {
    }
  }
};

// Frames alternating between two screens: each is the update from the
// other. Each update is one frame, which the machine sends with one write.
void Alternate(benchmark::State& state, const platform::VideoState& from,
               const platform::VideoState& to, int columns, int rows) {
  terminal::ScreenWriter writer;
  writer.standIns = screen::StandInRuleOf(screen::GlyphSet::Sextants);
  terminal::SetColourDepth(writer, static_cast<ColourDepth>(state.range(0)));
  terminal::SetTerminalSize(writer, columns, rows);
  writer.synchronised = true;
  Sink sink;
  terminal::ComposeFrame(writer, from);
  sink.take(writer.frame);
  std::size_t bytes = 0;
  std::int64_t writes = 0;
  bool forward = true;
  for (auto _ : state) {
    terminal::ComposeFrame(writer, forward ? to : from);
    sink.take(writer.frame);
    bytes += writer.frame.size();
    ++writes;
    forward = !forward;
  }
  state.counters["bytes_per_update"] =
      benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(writes));
}

// Digits typed one by one into field 1 of conversion 3 (overwrite mode),
// each update following the real one before it. The time is that of a full
// redraw and the four updates.
void BM_DigitsTypedInAField(benchmark::State& state) {
  static const std::array<platform::VideoState, 5> screens = {
      ScreenAfter("3<Home>"), ScreenAfter("3<Home>5"), ScreenAfter("3<Home>50"),
      ScreenAfter("3<Home>500"), ScreenAfter("3<Home>5000")};
  terminal::ScreenWriter writer;
  writer.standIns = screen::StandInRuleOf(screen::GlyphSet::Sextants);
  terminal::SetColourDepth(writer, static_cast<ColourDepth>(state.range(0)));
  writer.synchronised = true;
  Sink sink;
  std::size_t bytes = 0, most = 0, updates = 0;
  for (auto _ : state) {
    terminal::SetTerminalSize(writer, 80, 25);
    terminal::ComposeFrame(writer, screens[0]);
    for (std::size_t i = 1; i < screens.size(); ++i) {
      terminal::ComposeFrame(writer, screens[i]);
      sink.take(writer.frame);
      bytes += writer.frame.size();
      most = std::max(most, writer.frame.size());
      ++updates;
    }
  }
  state.counters["bytes_per_update"] = static_cast<double>(bytes) / static_cast<double>(updates);
  state.counters["most_bytes"] = static_cast<double>(most);
}

// F9 in the menu: palette register 3 and the border change; every cell of
// that colour and the margin are repainted in one update.
void BM_PaletteChange(benchmark::State& state) {
  static const platform::VideoState before = ScreenAfter("");
  static const platform::VideoState after = ScreenAfter("<F9>");
  Alternate(state, before, after, 80, 25);
}

void BM_PaletteChangeWithMargin(benchmark::State& state) {
  static const platform::VideoState before = ScreenAfter("");
  static const platform::VideoState after = ScreenAfter("<F9>");
  Alternate(state, before, after, 120, 40);
}

// The whole page, as after a resize or a resume.
void BM_FullRedraw(benchmark::State& state) {
  static const platform::VideoState menu = ScreenAfter("");
  terminal::ScreenWriter writer;
  writer.standIns = screen::StandInRuleOf(screen::GlyphSet::Sextants);
  terminal::SetColourDepth(writer, static_cast<ColourDepth>(state.range(0)));
  Sink sink;
  std::size_t bytes = 0;
  for (auto _ : state) {
    terminal::SetTerminalSize(writer, 80, 25);
    terminal::ComposeFrame(writer, menu);
    sink.take(writer.frame);
    bytes = writer.frame.size();
  }
  state.counters["bytes_per_update"] = static_cast<double>(bytes);
}

// Argument: the colour depth (0 24-bit, 1 256 colours, 2 the 16 colours as
// they are, 3 the 16 colours set to the palette registers).
BENCHMARK(BM_DigitsTypedInAField)->DenseRange(0, 3);
BENCHMARK(BM_PaletteChange)->DenseRange(0, 3);
BENCHMARK(BM_PaletteChangeWithMargin)->DenseRange(0, 3);
BENCHMARK(BM_FullRedraw)->DenseRange(0, 3);

}  // namespace
}  // namespace logarix

BENCHMARK_MAIN();
