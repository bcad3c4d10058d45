#include <gtest/gtest.h>

#include "shell/menu_state.h"
#include "support/run_script.h"

namespace logarix::shell {
namespace {

using testing::RunScript;

// The item whose 32 bar cells are in the bar colour, 0 when none or several.
int BarItem(const testing::ScriptRun& run) {
  int found = 0;
  for (int k = 1; k <= 12; ++k) {
    const int column = k <= 6 ? 8 : 42;
    const int row = k <= 6 ? 5 + k : k - 1;
    if (run.attrsAre(column, row, 32, 0x1F)) {
      if (found) return 0;
      found = k;
    } else if (!run.attrsAre(column, row, 32, 0x2F)) {
      return -k;
    }
  }
  return found;
}

TEST(MainMenu, BoxLinesAndKeyLineAreDrawnOnce) {
  auto run = RunScript("");
  EXPECT_EQ(run->charAt(6, 5), 0xC9);
  EXPECT_EQ(run->charAt(75, 5), 0xBB);
  EXPECT_EQ(run->charAt(6, 13), 0xC8);
  EXPECT_EQ(run->charAt(75, 13), 0xBC);
  EXPECT_EQ(run->charAt(7, 5), 0xCD);
  EXPECT_EQ(run->charAt(6, 9), 0xBA);
  EXPECT_EQ(run->charAt(5, 9), ' ');
  EXPECT_EQ(run->bytes(8, 6, 65),
            "(1) Voltage Ratio <> dB / Nepers  (7) Extra loss dB due to VSWR  ");
  EXPECT_EQ(run->bytes(8, 11, 65),
            "(6) VSWR <> Return/Mismatch loss  (C) Yagi gain (approximate) dBi");
  EXPECT_EQ(run->bytes(16, 12, 51),
            "Press keys 1 - C  or  \xC1\xC7\x18\x19\xC2\xA4 <Enter>   Alt X to end");
  EXPECT_TRUE(run->attrsAre(16, 12, 51, 0x2E));
  EXPECT_TRUE(run->attrsAre(5, 13, 72, 0x2F));
  EXPECT_EQ(BarItem(*run), 1);
  EXPECT_EQ(run->screen().cursor.startLine, 0x20);
  EXPECT_EQ(run->screen().palette[3], BackgroundColours[11]);
  EXPECT_EQ(run->screen().palette[2], MenuColours[2]);
}

TEST(MainMenu, ArrowsWalkAllItemsAndWrap) {
  const std::pair<const char*, int> cases[] = {
      {"<Up>", 12},
      {"<Up><Down>", 1},
      {"<Down><Down><Down><Down><Down>", 6},
      {"<Down><Down><Down><Down><Down><Down>", 7},
      {"<Right><Up>", 6},
      {"<Down><Up>", 1},
      {"<Right>", 7},
      {"<Right><Right>", 7},
      {"<Left>", 1},
      {"<Down><Down><Right><Left>", 3},
      {"<KpDown>", 2},
      {"<Up><Up><Left><Down>", 6},
  };
  for (auto [script, item] : cases) EXPECT_EQ(BarItem(*RunScript(script)), item) << script;
}

TEST(MainMenu, IgnoredKeysChangeNothing) {
  auto run = RunScript("0D <Tab>x<F2><Home>");
  EXPECT_EQ(BarItem(*run), 1);
  EXPECT_EQ(run->rowBytes(18), RunScript("")->rowBytes(18));  // no form opened
}

TEST(MainMenu, ColourKeysWrapInFourBits) {
  struct Case {
    const char* script;
    std::vector<std::string_view> parameters;
    int background, menu;
  };
  const Case cases[] = {
      {"<F9>", {"15", "2"}, 0, 2},    {"<F10>", {"0", "2"}, 15, 2}, {"<F11>", {"11", "15"}, 11, 0},
      {"<F12>", {"11", "0"}, 11, 15}, {"<F9><F9><F10>", {}, 12, 2},
  };
  for (const Case& c : cases) {
    auto run = RunScript(c.script, c.parameters);
    EXPECT_EQ(run->state.Menu.BackgroundIndex, c.background) << c.script;
    EXPECT_EQ(run->state.Menu.MenuIndex, c.menu) << c.script;
    EXPECT_EQ(run->screen().palette[3], BackgroundColours[c.background]);
    EXPECT_EQ(run->screen().border, BackgroundColours[c.background]);
    EXPECT_EQ(run->screen().palette[2], MenuColours[c.menu]);
  }
}

TEST(MainMenu, AChoiceMovesTheBarBeforeTheFormOpens) {
  auto run = RunScript("5");
  EXPECT_EQ(BarItem(*run), 5);
  EXPECT_EQ(run->bytes(27, 18, 16), " Voltage (units)");
  auto letters = RunScript("b");
  EXPECT_EQ(BarItem(*letters), 11);
  EXPECT_EQ(letters->bytes(27, 19, 16), " Diameter metres");
  EXPECT_EQ(BarItem(*RunScript("B")), 11);
  auto entered = RunScript("<Down><Down><Enter>");
  EXPECT_EQ(BarItem(*entered), 3);
  EXPECT_EQ(entered->bytes(27, 18, 16), ".. Power (units)");
}

TEST(MainMenu, AfterEscTheBarStaysAndTheCursorIsHidden) {
  auto run = RunScript("9<Esc>");
  EXPECT_EQ(BarItem(*run), 9);
  EXPECT_EQ(run->screen().cursor.startLine, 0x20);
  EXPECT_TRUE(run->attrsAre(10, 17, 61, 0x3F));
  EXPECT_EQ(run->bytes(10, 18, 61), std::string(61, ' '));
}

// A tap or a click on a menu line's bar chooses that conversion as its key
// does; anywhere else on the menu screen it changes nothing.
TEST(MainMenu, ATapOnAMenuLineChoosesItsConversionAsItsKeyDoes) {
  using testing::Tap;
  const std::pair<Tap, const char*> chosen[] = {
      {{8, 6}, "1"},  {{39, 6}, "1"}, {{20, 11}, "6"},
      {{42, 6}, "7"}, {{60, 8}, "9"}, {{73, 11}, "C"},
  };
  for (const auto& [tap, keys] : chosen) {
    SCOPED_TRACE(keys);
    EXPECT_TRUE(testing::RunWithTaps({tap})->screen() == RunScript(keys)->screen());
  }
  // Beside the bars, on the frame, the key line, the title and the host line.
  for (const Tap tap : {Tap{7, 6}, Tap{40, 6}, Tap{41, 8}, Tap{74, 11}, Tap{20, 5}, Tap{20, 12},
                        Tap{30, 1}, Tap{50, 24}}) {
    SCOPED_TRACE(std::to_string(tap.column) + "," + std::to_string(tap.row));
    auto tapped = testing::RunWithTaps({tap});
    EXPECT_TRUE(tapped->screen() == RunScript("")->screen());
    EXPECT_EQ(BarItem(*tapped), 1);
  }
  // Then the keys go on as before.
  EXPECT_TRUE(testing::RunWithTaps({Tap{20, 8}, "<Esc><Down>"})->screen() ==
              RunScript("3<Esc><Down>")->screen());
}

TEST(MainMenu, AltXEndsAtOnce) {
  auto run = RunScript("<Alt-X>zzz");
  EXPECT_EQ(run->status, 0);
  EXPECT_EQ(run->machine.keysRead, 1u);
  EXPECT_TRUE(run->machine.videoRestored);
}

}  // namespace
}  // namespace logarix::shell
