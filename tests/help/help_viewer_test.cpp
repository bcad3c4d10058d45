#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "conversions/form_state.h"
#include "help/help_viewer.h"
#include "help_test_support.h"
#include "shell/menu_state.h"
#include "support/run_script.h"

namespace logarix::help {
namespace {

using testing::RunScript;
using testing::ScriptRun;

const std::string kPrompt = "Use Page Up/Down, \x18\x19 or Space Bar, other key to exit";

std::uint8_t AttributeOf(int n) {
  if (n == 0) return kAttrHelpTitle;
  const bool emphasised =
      std::find(kEmphasisedLines.begin(), kEmphasisedLines.end(), n) != kEmphasisedLines.end();
  return emphasised ? kAttrHelp : kAttrHelpText;
}

// The viewer's screen with the given top line: 23 document lines, row 24
// empty, the prompt on row 25.
void ExpectPage(const ScriptRun& run, int top) {
  static const std::vector<std::string> document = MergedDocument();
  for (int r = 1; r <= kPageRows; ++r) {
    const int n = top + r - 1;
    EXPECT_EQ(run.bytes(1, r, 77), document[n]) << "line " << n;
    EXPECT_TRUE(run.attrsAre(1, r, 77, AttributeOf(n))) << "line " << n;
    EXPECT_EQ(run.bytes(78, r, 3), "   ");
  }
  EXPECT_EQ(run.rowBytes(24), std::string(80, ' '));
  EXPECT_TRUE(run.attrsAre(1, 24, 80, kAttrHelp));
  EXPECT_EQ(run.bytes(14, 25, 52), kPrompt);
  EXPECT_TRUE(run.attrsAre(1, 25, 80, kAttrHelp));
}

TEST(HelpViewer, FirstCallShowsTheFirstPageWithTheCursorHidden) {
  auto run = RunScript("<F1>");
  ExpectPage(*run, 0);
  EXPECT_EQ(run->attrAt(1, 1), 0x3A);
  EXPECT_EQ(run->attrAt(1, 15), 0x3D);
  EXPECT_EQ(run->attrAt(1, 16), 0x3F);
  EXPECT_TRUE(run->screen().cursor.startLine & platform::kCursorHiddenBit);
}

TEST(HelpViewer, PagingKeysMoveTheTopLineWithinItsLimits) {
  struct Case {
    std::string keys;
    int top;
  };
  const Case cases[] = {
      {"<PgDn>", 22},
      {Repeat("<PgDn>", 6), 132},
      {Repeat("<PgDn>", 7), 141},  // 132 + 22 is held at 141
      {Repeat("<PgDn>", 8), 141},
      {Repeat("<PgDn>", 7) + "<Down>", 141},
      {Repeat("<PgDn>", 7) + " ", 0},        // Space on the last page: the first again
      {Repeat("<PgDn>", 7) + "<Up> ", 141},  // from 140 Space goes on to 141
      {"   ", 66},
      {"<Up>", 0},
      {"<PgUp>", 0},
      {"<Down><Down><Down><Up>", 2},
      {Repeat("<PgDn>", 3) + "<PgUp>", 44},
      // The keypad's paging keys report character 00h.
      {"<KpPgDn><KpDown><KpUp><KpUp>", 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    auto run = RunScript("<F1>" + c.keys);
    EXPECT_EQ(run->state.Help.HelpTopLine, c.top);
    ExpectPage(*run, c.top);
  }
}

// A tap pages as Page Up does in the upper half of the screen (rows 1 to
// 12), as Page Down does in the lower; the viewer stays open.
TEST(HelpViewer, TapsPageUpInTheUpperHalfAndDownInTheLower) {
  using testing::Tap;
  const std::pair<std::vector<testing::KeysOrTap>, int> cases[] = {
      {{"<F1>", Tap{40, 13}}, 22},
      {{"<F1>", Tap{1, 25}, Tap{80, 20}}, 44},
      {{"<F1><PgDn><PgDn>", Tap{40, 12}}, 22},
      {{"<F1>", Tap{40, 1}}, 0},
      {{"<F1><PgDn><PgDn><PgDn><PgDn><PgDn><PgDn><PgDn>", Tap{40, 20}}, 141},
  };
  for (const auto& [parts, top] : cases) {
    SCOPED_TRACE(top);
    ExpectPage(*testing::RunWithTaps(parts), top);
  }
  // Keys close it as before.
  auto closed = testing::RunWithTaps({"<F1>", Tap{40, 20}, "<Esc>"});
  EXPECT_TRUE(closed->screen() == RunScript("<F1><PgDn><Esc>")->screen());
  EXPECT_EQ(closed->screen().page, RunScript("")->screen().page);
}

TEST(HelpViewer, ReopensWhereItWasClosed) {
  auto run = RunScript("<F1>" + Repeat("<PgDn>", 4) + "<Esc><F1>");
  EXPECT_EQ(run->state.Help.HelpTopLine, 88);
  ExpectPage(*run, 88);
}

TEST(HelpViewer, AnyOtherKeyClosesItAndIsConsumed) {
  auto menu = RunScript("");
  for (std::string key : {"<Esc>", "<Enter>", "x", "5", "b", "<F1>", "<F5>", "<Home>", "<Tab>",
                          "<Left>", "<Alt-X>"}) {
    SCOPED_TRACE(key);
    auto run = RunScript("<F1><PgDn>" + key);
    EXPECT_EQ(run->screen().page, menu->screen().page);  // not the final screen of Alt X either
    EXPECT_EQ(run->screen().cursor.startLine, menu->screen().cursor.startLine);
    EXPECT_EQ(run->state.Menu.MenuSelection, 1);
    EXPECT_EQ(run->state.Help.HelpTopLine, 22);
  }
}

TEST(HelpViewer, RightShiftLocksAndWindowsKeysCloseItWithoutAKeystroke) {
  auto menu = RunScript("");
  for (std::string key : {"<RShift>", "<RCtrl>", "<RAlt>", "<CapsLock>", "<NumLock>",
                          "<ScrollLock>", "<SysRq>", "<LWin>", "<RWin>", "<Menu>"}) {
    SCOPED_TRACE(key);
    // The Page Down after it reaches the menu, which ignores it.
    auto run = RunScript("<F1><PgDn>" + key + "<PgDn>");
    EXPECT_EQ(run->screen().page, menu->screen().page);
    EXPECT_EQ(run->state.Help.HelpTopLine, 22);
  }
}

TEST(HelpViewer, LeftShiftCtrlAndAltLeaveItOpen) {
  for (std::string key : {"<LShift>", "<LCtrl>", "<LAlt>"}) {
    SCOPED_TRACE(key);
    auto run = RunScript("<F1><PgDn>" + key + "<PgDn>");
    EXPECT_EQ(run->state.Help.HelpTopLine, 44);
    ExpectPage(*run, 44);
  }
}

// A machine that marks the first screen cell whenever a key is read, so that
// the mark is still there at the end only if nothing was drawn after the
// last key.
class MarkingMachine final : public platform::Machine {
 public:
  static constexpr std::uint8_t kMark = 0x01;

  MarkingMachine(std::string_view script, platform::HeadlessOptions options)
      : inner_(options, platform::ParseKeyScript(script).events) {}

  platform::VideoFound videoFound() override { return inner_.videoFound(); }
  std::uint8_t displayCode() override { return inner_.displayCode(); }
  void restoreVideo(std::uint8_t mode, std::uint8_t font) override {
    inner_.restoreVideo(mode, font);
  }
  platform::KeyStroke readKey() override {
    const platform::KeyStroke key = AtEnd([&] { return inner_.readKey(); });
    video.page[0] = kMark;
    return key;
  }
  bool keyWaiting() override {
    return AtEnd([&] { return inner_.keyWaiting(); });
  }
  platform::ShiftState shiftState() override { return inner_.shiftState(); }
  void wait(std::uint32_t microseconds) override { inner_.wait(microseconds); }
  void tone(unsigned frequency, std::uint32_t microseconds) override {
    inner_.tone(frequency, microseconds);
  }
  host::OsVersion osVersion() override { return inner_.osVersion(); }
  std::uint64_t freeClusters() override { return inner_.freeClusters(); }

  bool markLeft = false;  // when the keys ran out

 private:
  // Notes whether the mark is still there when the keys run out.
  template <typename Read>
  std::invoke_result_t<Read> AtEnd(Read read) {
    try {
      return read();
    } catch (const platform::InputEnded&) {
      if (!ended_) markLeft = video.page[0] == kMark;  // not what the way out draws
      ended_ = true;
      throw;
    }
  }

  platform::HeadlessMachine inner_;
  bool ended_ = false;
};

bool NothingDrawnAfterTheLastKey(std::string_view script) {
  platform::HeadlessOptions options;
  options.freeClusters = 0;  // W writes nothing here
  MarkingMachine machine(script, options);
  shell::ProgramState state;
  shell::RunProgram(state, machine, {}, nullptr);
  return machine.markLeft;
}

TEST(HelpViewer, DrawsOnlyWhenTheTopLineChanged) {
  EXPECT_FALSE(NothingDrawnAfterTheLastKey("<F1><Down>"));
  EXPECT_TRUE(NothingDrawnAfterTheLastKey("<F1><Up>"));
  EXPECT_TRUE(NothingDrawnAfterTheLastKey("<F1><PgUp>"));
  EXPECT_TRUE(NothingDrawnAfterTheLastKey("<F1>" + Repeat("<PgDn>", 8)));
  EXPECT_TRUE(NothingDrawnAfterTheLastKey("<F1>" + Repeat("<PgDn>", 7) + "<Down>"));
  EXPECT_TRUE(NothingDrawnAfterTheLastKey("<F1>W"));
  EXPECT_TRUE(NothingDrawnAfterTheLastKey("<F1>w<LShift>"));
}

// F1 in a form and back: the same cells, cursor and window, and typing goes
// on in the same field.
TEST(HelpViewer, FromAFormEverythingIsAsBefore) {
  struct Case {
    std::string withHelp, without;
  };
  const Case cases[] = {
      {"1<F1><Esc>", "1"},
      {"1<Ins><F1><PgDn><Esc>", "1<Ins>"},
      {"1<Home>7<F1><PgDn><Esc>8", "1<Home>78"},
      {"1<Ins><Home>7<F1><Esc>8", "1<Ins><Home>78"},
      {"3<Down><F1>5", "3<Down>"},  // the key that closes is not typed
      {"4<F1><RShift>9", "49"},
      {"1<F1><Esc><Esc>", "1<Esc>"},  // the form clears its own window when it closes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.withHelp);
    auto helped = RunScript(c.withHelp);
    const auto editMode = helped->state.Form.Mode;
    auto plain = RunScript(c.without);
    EXPECT_EQ(helped->screen().page, plain->screen().page);
    const platform::Cursor& a = helped->screen().cursor;
    const platform::Cursor& b = plain->screen().cursor;
    EXPECT_EQ(std::tie(a.column, a.row, a.startLine, a.endLine),
              std::tie(b.column, b.row, b.startLine, b.endLine));
    EXPECT_EQ(editMode, plain->state.Form.Mode);
  }
}

}  // namespace
}  // namespace logarix::help
