// The window frontend's own parts: where the page goes and which cell a
// click hits, and the beep as samples and through SDL's audio, here its
// disk driver.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "frontends/window/square_wave.h"
#include "frontends/window/window_layout.h"
#include "frontends/window/window_machine.h"
#include "window/beep_analysis.h"

namespace logarix::window {
namespace {

TEST(WindowLayout, TheWindowIsThePageAndItsBorderAtAWholeScale) {
  EXPECT_EQ(WindowSize(1, false).width, 736);
  EXPECT_EQ(WindowSize(1, false).height, 416);
  EXPECT_EQ(WindowSize(2, false).width, 1472);
  EXPECT_EQ(WindowSize(2, false).height, 832);
  EXPECT_EQ(WindowSize(1, true).width, 736);
  EXPECT_EQ(WindowSize(1, true).height, 556);
  EXPECT_EQ(FittingScale({1024, 768}, false), 1);
  EXPECT_EQ(FittingScale({1920, 1016}, false), 2);
  EXPECT_EQ(FittingScale({3840, 2096}, false), 5);
  EXPECT_EQ(FittingScale({400, 300}, false), 1);
  EXPECT_EQ(FittingScale({1024, 768}, true), 1);
  EXPECT_EQ(FittingScale({1600, 1200}, true), 2);
}

TEST(WindowLayout, ThePageTakesWholeMultiplesOrTheCrtShapeCentred) {
  struct Case {
    Size drawable;
    bool crt;
    Placement page;
  };
  const Case cases[] = {
      {{736, 416}, false, {8, 8, 720, 400}},
      {{1472, 832}, false, {16, 16, 1440, 800}},
      {{1471, 832}, false, {375, 216, 720, 400}},  // not yet room for two
      {{2000, 900}, false, {280, 50, 1440, 800}},
      {{736, 556}, true, {8, 8, 720, 540}},
      {{1472, 1112}, true, {16, 16, 1440, 1080}},
      {{1920, 1080}, true, {261, 16, 1398, 1048}},  // height decides: 1080 x 720 / 556
      {{800, 2000}, true, {9, 707, 782, 586}},      // width decides: 800 x 720 / 736
  };
  for (const Case& c : cases) {
    const Placement page = PlacePage(c.drawable, c.crt);
    EXPECT_EQ(page.x, c.page.x) << c.drawable.width;
    EXPECT_EQ(page.y, c.page.y) << c.drawable.width;
    EXPECT_EQ(page.width, c.page.width) << c.drawable.width;
    EXPECT_EQ(page.height, c.page.height) << c.drawable.width;
  }
}

TEST(WindowLayout, AClickFindsTheCellUnderItAndNoneOnTheBorder) {
  struct Case {
    Placement page;
    int x, y;
    std::optional<Cell> cell;
  };
  const Case cases[] = {
      {{8, 8, 720, 400}, 8, 8, Cell{0, 0}},
      {{8, 8, 720, 400}, 727, 407, Cell{79, 24}},
      {{8, 8, 720, 400}, 7, 100, std::nullopt},
      {{8, 8, 720, 400}, 728, 100, std::nullopt},
      {{8, 8, 720, 400}, 100, 408, std::nullopt},
      {{16, 16, 1440, 800}, 16 + 2 * 9 * 19 + 17, 16 + 2 * 16 * 10 + 31, Cell{19, 10}},
      {{8, 8, 720, 540}, 8 + 9 * 40, 8 + 260, Cell{40, 12}},  // a CRT: row 12 from 259.2
  };
  for (const Case& c : cases) EXPECT_EQ(CellAt(c.page, c.x, c.y), c.cell) << c.x << "," << c.y;
}

TEST(SquareWave, TheBeepIs877HzForFourTenthsOfASecondThenSilence) {
  SquareWave wave = StartSquareWave(877, 400'000, 48'000);
  std::vector<std::int16_t> samples(48'000);
  // In the audio callback's pieces, as a device asks for them.
  for (std::size_t at = 0; at < samples.size(); at += 512)
    FillSquareWave(wave, samples.data() + at,
                   static_cast<int>(std::min<std::size_t>(512, samples.size() - at)));
  const testing::Beep beep = testing::FindBeep(samples, 48'000);
  EXPECT_EQ(beep.first, 0u);
  EXPECT_EQ(beep.samples, 19'200u);
  EXPECT_NEAR(beep.frequencyHz, 877.0, 0.2);
  for (std::size_t i = 0; i < 19'200; ++i)
    ASSERT_TRUE(samples[i] == 6000 || samples[i] == -6000) << i;
}

TEST(WindowSound, TheToneGoesThroughSdlAudioAndBlocksForItsLength) {
  const std::string file =
      ::testing::TempDir() + "/logarix-beep-" + std::to_string(getpid()) + ".raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  {
    WindowMachine machine({});
    const auto start = std::chrono::steady_clock::now();
    machine.tone(877, 400'000);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
  }
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  const testing::Beep beep = testing::FindBeep(testing::ReadSamples(file), 48'000);
  std::remove(file.c_str());
  EXPECT_EQ(beep.samples, 19'200u);
  EXPECT_NEAR(beep.frequencyHz, 877.0, 0.2);
}

TEST(WindowMachine, WithoutADisplayThereIsNoWindowAndItSaysSo) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  WindowMachine machine({});
  EXPECT_FALSE(machine.open());
  EXPECT_NE(machine.failure(), "");
  EXPECT_EQ(machine.displayCode(), 0);
}

}  // namespace
}  // namespace logarix::window
