#include <gtest/gtest.h>

#include "shell/menu_state.h"
#include "shell/start_up.h"
#include "support/run_script.h"

namespace logarix::shell {
namespace {

using testing::RunScript;

TEST(StartUp, TitleScreenShowsCreditsHelpHintAndSystemVersion) {
  auto run = RunScript("");
  EXPECT_EQ(run->status, 0);
  EXPECT_EQ(run->bytes(19, 3, 42), "Decibel calculator for radio amateurs v1.0");
  EXPECT_TRUE(run->attrsAre(19, 3, 42, 0x3D));
  EXPECT_EQ(run->bytes(14, 15, 54).size(), 54u);
  EXPECT_NE(run->charAt(14, 15), ' ');
  EXPECT_NE(run->charAt(67, 15), ' ');
  EXPECT_TRUE(run->attrsAre(14, 15, 54, 0x3F));
  EXPECT_EQ(run->bytes(18, 24, 27), "F1 for help and information");
  EXPECT_TRUE(run->attrsAre(18, 24, 27, 0x3F));
  EXPECT_EQ(run->bytes(48, 24, 17), " DOS 6.22 in use ");
  EXPECT_TRUE(run->attrsAre(49, 24, 15, 0x37));
  EXPECT_EQ(run->attrAt(1, 1), 0x3D);  // the cleared screen
  EXPECT_EQ(run->screen().palette[13], 0x26);
  EXPECT_EQ(run->screen().border, BackgroundColours[11]);
}

TEST(StartUp, SystemVersionTextsHaveNoLeadingZeros) {
  platform::HeadlessOptions dos5;
  dos5.os = {"DOS", 5, 0};
  EXPECT_EQ(RunScript("", {}, dos5)->bytes(49, 24, 15), "DOS 5.0 in use ");
  platform::HeadlessOptions linux;
  linux.os = {"Linux", 6, 1};
  EXPECT_EQ(RunScript("", {}, linux)->bytes(47, 24, 16), "Linux 6.1 in use");
  // A browser's name and number move right of "F1 for help and information".
  platform::HeadlessOptions browser;
  browser.os = {"Windows", 123, 45};
  EXPECT_EQ(RunScript("", {}, browser)->bytes(18, 24, 49),
            "F1 for help and information Windows 123.45 in use");
}

TEST(StartUp, ColourArgumentsAreJudgedOneByOne) {
  struct Case {
    std::vector<std::string_view> parameters;
    int background, menu;
  };
  // clang-format off
  const Case cases[] = {
      {{}, 11, 2},          {{"15", "0"}, 15, 0},     {{"16", "3"}, 11, 3},
      {{"-1", "3"}, 11, 3}, {{"7x", "3"}, 11, 3},     {{"$F", "3"}, 15, 3},
      {{"  +7", "$a"}, 7, 10}, {{"", "4"}, 11, 4},    {{"5", "99999999999999999999"}, 5, 2},
      {{"1", "2", "3"}, 1, 2}, {{"-0", "7 "}, 0, 2}, {{"$", "+"}, 11, 2},
  };
  // clang-format on
  for (const Case& c : cases) {
    auto run = RunScript("", c.parameters);
    EXPECT_EQ(run->state.Menu.BackgroundIndex, c.background)
        << ::testing::PrintToString(c.parameters);
    EXPECT_EQ(run->state.Menu.MenuIndex, c.menu) << ::testing::PrintToString(c.parameters);
    EXPECT_EQ(run->screen().border, BackgroundColours[c.background]);
  }
}

TEST(StartUp, ExitFontFollowsTheRowsFound) {
  platform::HeadlessOptions options;
  options.found.rows = 50;
  EXPECT_EQ(RunScript("<Alt-X>", {}, options)->machine.restoredFont, kExitFont8x8);
  options.found.rows = 28;
  EXPECT_EQ(RunScript("<Alt-X>", {}, options)->machine.restoredFont, kExitFont8x16);
}

}  // namespace
}  // namespace logarix::shell
