// Every screen of the program on a terminal of 80 x 24: each uses at most
// one of rows 24 and 25, so the last line, showing row 25 when it holds any
// character and row 24 otherwise, loses nothing. The screens come from the
// real program on the headless machine; the frame is played on a small
// model of a terminal and read back.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/terminal/screen_writer.h"
#include "platform/dump.h"
#include "platform/program_end.h"
#include "screen/glyph_stand_ins.h"
#include "shell/exit_handler.h"
#include "shell/run.h"
#include "shell/start_up.h"
#include "support/run_script.h"

namespace logarix::terminal {
namespace {

constexpr int kLines = 24;
const platform::StandInRule kStandIns = screen::StandInRuleOf(screen::GlyphSet::Sextants);

// What a terminal shows after a frame: cells, cursor and its visibility.
// Knows the sequences the screen writer sends at 24-bit colour.
struct PlayedTerminal {
  std::array<std::array<std::string, platform::kScreenColumns>, kLines> cells;
  int row = 0;
  int column = 0;
  bool cursorVisible = true;

  PlayedTerminal() {
    for (auto& line : cells) line.fill(" ");
  }

  void play(std::string_view frame) {
    for (std::size_t i = 0; i < frame.size();) {
      if (frame[i] == '\x1b' && i + 1 < frame.size() && frame[i + 1] == '[') {
        std::size_t end = i + 2;
        while (end < frame.size() && !(frame[end] >= 0x40 && frame[end] <= 0x7E)) ++end;
        csi(frame.substr(i + 2, end - i - 2), frame[end]);
        i = end + 1;
        continue;
      }
      const auto lead = static_cast<unsigned char>(frame[i]);
      const std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
      cells[row][column] = std::string(frame.substr(i, n));
      if (column < platform::kScreenColumns - 1) ++column;
      i += n;
    }
  }

  void csi(std::string_view parameters, char final) {
    if (final == 'H') {
      const std::size_t semicolon = parameters.find(';');
      row = parameters.empty() ? 0 : std::stoi(std::string(parameters.substr(0, semicolon))) - 1;
      column = semicolon == std::string_view::npos
                   ? 0
                   : std::stoi(std::string(parameters.substr(semicolon + 1))) - 1;
    } else if (parameters == "?25" && (final == 'h' || final == 'l')) {
      cursorVisible = final == 'h';
    }
    // Colours, the cursor's shape, synchronised updates: not read here.
  }

  std::string line(int n) const {
    std::string text;
    for (const std::string& cell : cells[n]) text += cell;
    return text;
  }
};

std::vector<std::string> DumpLines(const platform::VideoState& video) {
  const std::string dump = platform::DumpText(video, kStandIns);
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < dump.size();) {
    const std::size_t end = dump.find('\n', start);
    lines.push_back(dump.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool Blank(const std::string& line) {
  return line.find_first_not_of(' ') == std::string::npos;
}

struct Screen {
  std::string name;
  platform::VideoState video;
};

std::vector<Screen> EveryScreen() {
  std::vector<Screen> screens;
  const auto run = [&](std::string name, std::string_view script,
                       platform::HeadlessOptions options = {}) {
    screens.push_back({std::move(name), testing::RunScript(script, {}, options)->screen()});
  };
  run("title and menu", "");
  for (char key : std::string_view("123456789ABC")) run(std::string("form ") + key, {&key, 1});
  run("help from the menu", "<F1>");
  run("help's last page", "<F1><PgDn><PgDn><PgDn><PgDn><PgDn><PgDn><PgDn>");
  run("help from a form", "3<F1>");
  run("help from form C", "C<F1><PgDn>");
  platform::HeadlessOptions oldDos;
  oldDos.os = {"DOS", 3, 30};
  run("old DOS", "", oldDos);
  platform::HeadlessOptions mono;
  mono.displayCode = platform::kDisplayVgaMono;
  run("no colour display", "", mono);
  run("user break", "3<Ctrl-C>");
  // The final screens of the other ends, drawn by the exit handler.
  const platform::ExitState ends[] = {{shell::kExitIntegrity, false, 0, 0},
                                      {platform::kFaultDivideByZero, true, 1, 2},
                                      {shell::kFaultNoMemory, true, 0, 77},
                                      {platform::kFaultOverflow, true, 3, 4},
                                      {platform::kFaultInvalidOperation, true, 5, 6},
                                      {platform::kFaultMemoryAccess, true, 7, 8},
                                      {platform::kFaultAbort, false, 0, 0}};
  for (const platform::ExitState& end : ends) {
    testing::ScriptRun final({});
    final.state.Screen.machine = &final.machine;
    final.machine.enterTextMode();
    shell::ExitHandler(final.state, end);
    screens.push_back({"final screen " + std::to_string(end.code), final.screen()});
  }
  return screens;
}

TEST(TerminalOn24Lines, EveryScreenShowsAllItHolds) {
  for (const Screen& s : EveryScreen()) {
    SCOPED_TRACE(s.name);
    const std::vector<std::string> page = DumpLines(s.video);
    ASSERT_EQ(page.size(), 25u);
    ASSERT_TRUE(Blank(page[23]) || Blank(page[24])) << "rows 24 and 25 both used";

    ScreenWriter writer;
    writer.standIns = kStandIns;
    SetColourDepth(writer, ColourDepth::Direct);
    SetTerminalSize(writer, platform::kScreenColumns, kLines);
    ComposeFrame(writer, s.video);
    PlayedTerminal terminal;
    terminal.play(writer.frame);
    for (int line = 0; line < kLines - 1; ++line) EXPECT_EQ(terminal.line(line), page[line]);
    const int lastRow = Blank(page[24]) ? 23 : 24;
    EXPECT_EQ(terminal.line(kLines - 1), page[lastRow]);

    const platform::Cursor& cursor = s.video.cursor;
    const bool visible = (cursor.startLine & platform::kCursorHiddenBit) == 0;
    EXPECT_EQ(terminal.cursorVisible, visible && (cursor.row < 23 || cursor.row == lastRow));
    if (terminal.cursorVisible) {
      EXPECT_EQ(terminal.row, cursor.row < 23 ? cursor.row : kLines - 1);
      EXPECT_EQ(terminal.column, cursor.column);
    }
  }
}

}  // namespace
}  // namespace logarix::terminal
