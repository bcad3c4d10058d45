// The program in its window under Xvfb: what it shows is the rasteriser's
// picture of the same page, pixel for pixel; real key events reach it as
// the PC's keyboard, right Shift apart from left; clicks act as the screen
// under them says; the cursor blinks; the beep sounds; closing the window
// ends it as Alt X does.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "e2e/tmux_session.h"
#include "e2e/xvfb_session.h"
#include "frontends/pixels/raster.h"
#include "host/host.h"
#include "support/process.h"
#include "support/run_script.h"
#include "window/beep_analysis.h"

namespace logarix::e2e {
namespace {

// The page a headless run of script leaves, as the window shows it at scale
// 1: the host's system on the title line, as the window reports it.
pixels::Picture Expected(std::string_view script, pixels::BlinkPhase phase = {}) {
  platform::HeadlessOptions options;
  options.os = host::HostOsVersion();
  const auto run = testing::RunScript(script, {}, options);
  return pixels::RasterisePage(run->screen(), pixels::kRomFont, phase, pixels::kBorderPixels);
}

pixels::Picture Doubled(const pixels::Picture& picture) {
  pixels::Picture big;
  big.width = 2 * picture.width;
  big.height = 2 * picture.height;
  for (int y = 0; y < big.height; ++y)
    for (int x = 0; x < big.width; ++x) {
      const platform::Rgb c = picture.at(x / 2, y / 2);
      big.rgb.insert(big.rgb.end(), {c.red, c.green, c.blue});
    }
  return big;
}

TEST(Window, ShowsTheRasterisedPageAndTakesTheKeyboardAsThePcSawIt) {
  XvfbSession x;
  ASSERT_EQ(x.failure(), "");
  const std::string audio =
      ::testing::TempDir() + "/logarix-window-beep-" + std::to_string(getpid()) + ".raw";
  ASSERT_TRUE(x.startProgram({"--window", "--scale", "1"},
                             {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audio}));

  EXPECT_EQ(x.waitForPicture({Expected("")}, "menu"), 0);

  // Left Shift leaves the help open (Page Down still pages it), right
  // Shift closes it without a keystroke.
  x.sendKeys({"F1"});
  EXPECT_EQ(x.waitForPicture({Expected("<F1>")}, "help"), 0);
  x.sendKeys({"Shift_L", "Next"});
  EXPECT_EQ(x.waitForPicture({Expected("<F1><LShift><PgDn>")}, "help-page-2"), 0);
  x.sendKeys({"Shift_R"});
  const pixels::Picture menu = Expected("<F1><LShift><PgDn><RShift>");
  EXPECT_EQ(x.waitForPicture({menu}, "menu-after-help"), 0);

  // Resized, the page takes the largest whole multiple that fits.
  x.resize(1472, 832);
  EXPECT_EQ(x.waitForPicture({Doubled(menu)}, "menu-at-scale-2"), 0);
  x.resize(736, 416);
  EXPECT_EQ(x.waitForPicture({menu}, "menu-at-scale-1"), 0);

  // A form: the underline cursor blinks, on and off.
  x.sendKeys({"6"});
  const std::string form = "<F1><LShift><PgDn><RShift>6";
  const std::vector<pixels::Picture> blinking = {Expected(form, {true, true}),
                                                 Expected(form, {false, true})};
  const int seen = x.waitForPicture(blinking, "form");
  EXPECT_GE(seen, 0);
  if (seen >= 0) {
    EXPECT_EQ(x.waitForPicture({blinking[1 - seen]}, "form-other-blink-phase"), 0);
  }

  // A VSWR of 1.000 is below the field's limits: the beep.
  x.sendKeys({"Home", "1", "period", "0", "0", "0", "Return"});
  const std::string rejected = form + "<Home>1.000<Enter>";
  EXPECT_GE(x.waitForPicture({Expected(rejected, {true, true}), Expected(rejected, {false, true})},
                             "form-after-beep"),
            0);

  // The help from the form sleeps until an event: Caps Lock, which gives
  // no keystroke, wakes it and closes it.
  x.sendKeys({"F1"});
  EXPECT_EQ(x.waitForPicture({Expected(rejected + "<F1>")}, "help-from-the-form"), 0);
  x.sendKeys({"Caps_Lock"});
  const std::string closed = rejected + "<F1><CapsLock>";
  EXPECT_GE(x.waitForPicture({Expected(closed, {true, true}), Expected(closed, {false, true})},
                             "form-after-caps-lock"),
            0);

  x.closeWindow();
  EXPECT_EQ(x.waitForStatus(), std::optional<int>(0));
  const testing::Beep beep = testing::FindBeep(testing::ReadSamples(audio), 48'000);
  std::remove(audio.c_str());
  EXPECT_EQ(beep.samples, 19'200u);  // 0.4 s at 48 kHz
  EXPECT_NEAR(beep.frequencyHz, 877.0, 0.2);
}

TEST(Window, InTheCrtShapeClosingItInAFormEndsTheProgramAsAltXDoes) {
  // A blank cell that the form of conversion 3 paints in the menu colour
  // (register 2, 2Ah) over the background (register 3, 11h): the stretched
  // picture keeps a blank cell's colour at its middle.
  const auto menu = testing::RunScript("");
  const auto form = testing::RunScript("3");
  auto blank = [](const testing::ScriptRun& run, int column, int row, int background) {
    return run.charAt(column, row) == ' ' && run.attrAt(column, row) >> 4 == background;
  };
  int column = 0, row = 0;
  for (int r = 1; r <= 25 && column == 0; ++r)
    for (int c = 1; c <= 80 && column == 0; ++c)
      if (blank(*form, c, r, 2) && blank(*menu, c, r, 3)) column = c, row = r;
  ASSERT_NE(column, 0);
  // Its middle in the 736 x 556 window: 720 dots across, 400 lines over 540.
  const int x = pixels::kBorderPixels + (column - 1) * pixels::kCellWidth + 4;
  const int y = pixels::kBorderPixels + ((row - 1) * pixels::kCellHeight + 8) * 540 / 400;

  XvfbSession session;
  ASSERT_EQ(session.failure(), "");
  ASSERT_TRUE(
      session.startProgram({"--window", "--scale", "1", "--crt"}, {"SDL_AUDIODRIVER=dummy"}));
  EXPECT_TRUE(session.waitForPixel(x, y, {0x00, 0x55, 0xAA}));
  EXPECT_EQ(session.screenshot().height, 556);
  session.sendKeys({"3"});
  EXPECT_TRUE(session.waitForPixel(x, y, {0x55, 0xAA, 0x55}));
  session.closeWindow();
  EXPECT_EQ(session.waitForStatus(), std::optional<int>(0));
}

// A click on a menu line opens its conversion, on a field's row moves
// there, in the help viewer's lower half pages down: the same as the keys.
TEST(Window, AClickActsAsTheScreenItLandsOnSays) {
  XvfbSession x;
  ASSERT_EQ(x.failure(), "");
  ASSERT_TRUE(x.startProgram({"--window", "--scale", "2"}, {"SDL_AUDIODRIVER=dummy"}));
  // The middle of a 1-based cell at scale 2, inside the border.
  auto click = [&x](int column, int row) {
    x.click(2 * (pixels::kBorderPixels + (column - 1) * pixels::kCellWidth + 4),
            2 * (pixels::kBorderPixels + (row - 1) * pixels::kCellHeight + 8));
  };
  EXPECT_EQ(x.waitForPicture({Doubled(Expected(""))}, "menu"), 0);
  click(20, 11);  // menu line (6)
  EXPECT_GE(x.waitForPicture(
                {Doubled(Expected("6", {true, true})), Doubled(Expected("6", {false, true}))},
                "conversion-6"),
            0);
  click(30, 19);  // field 2's row
  EXPECT_GE(x.waitForPicture({Doubled(Expected("6<Down>", {true, true})),
                              Doubled(Expected("6<Down>", {false, true}))},
                             "field-2"),
            0);
  x.sendKeys({"F1"});
  click(40, 20);
  EXPECT_EQ(x.waitForPicture({Doubled(Expected("6<Down><F1><PgDn>"))}, "help-page-2"), 0);
  x.closeWindow();
  EXPECT_EQ(x.waitForStatus(), std::optional<int>(0));
}

// Characters typed as text take their code page 437 codes: the Greek mu a
// keyboard types is the micro sign, and alpha (E0h, the code of the grey
// keys) types nothing rather than a cursor key.
TEST(Window, TypedCharactersBeyondAsciiAreTheCodePagesOrNone) {
  XvfbSession x;
  ASSERT_EQ(x.failure(), "");
  ASSERT_TRUE(x.startProgram({"--window", "--scale", "1"}, {"SDL_AUDIODRIVER=dummy"}));
  EXPECT_EQ(x.waitForPicture({Expected("")}, "menu"), 0);
  x.sendKeys({"3", "5", "Greek_alpha", "Greek_mu", "W"});
  EXPECT_GE(x.waitForPicture({Expected("35uW", {true, true}), Expected("35uW", {false, true})},
                             "field-in-microwatts"),
            0);
  x.closeWindow();
  EXPECT_EQ(x.waitForStatus(), std::optional<int>(0));
}

// A scale larger than the display holds opens the largest that fits, as
// the default choice does, and says so: the server's screen is 1600 x 1000.
TEST(Window, AScaleLargerThanTheDisplayIsLimitedToItAndSaid) {
  XvfbSession session;
  ASSERT_EQ(session.failure(), "");
  const std::string err =
      ::testing::TempDir() + "/logarix-window-scale-" + std::to_string(getpid());
  ASSERT_TRUE(session.startProgram({"--window", "--scale", "16"}, {"SDL_AUDIODRIVER=dummy"}, err));
  const pixels::Picture shot = session.screenshot();
  EXPECT_EQ(shot.width, 2 * 736);
  EXPECT_EQ(shot.height, 2 * 416);
  EXPECT_EQ(session.waitForPicture({Doubled(Expected(""))}, "menu-at-the-largest-scale"), 0);
  session.closeWindow();
  EXPECT_EQ(session.waitForStatus(), std::optional<int>(0));
  EXPECT_EQ(testing::ReadWholeFile(err),
            "logarix: --window: --scale 16 is larger than the display holds; the window opens "
            "at scale 2\n");
  std::remove(err.c_str());
}

// With no display to open, the program's message is the only line: no
// library SDL tries on the way (Wayland's) speaks on standard error.
TEST(Window, WithoutADisplayOnlyTheProgramSaysSo) {
  const testing::ProcessResult run = testing::RunProgram(
      "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER " + ProgramPath(),
      "--window");
  EXPECT_EQ(run.status, 4);
  EXPECT_EQ(run.err, "logarix: --window: cannot open a window: no display to show it on\n");
}

}  // namespace
}  // namespace logarix::e2e
