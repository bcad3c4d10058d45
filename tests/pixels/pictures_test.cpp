// The program's screens as the VGA shows them: checked-in pictures matched
// pixel for pixel, and the ninth dot column joining the frames, the long
// arrows and the banner strokes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontends/pixels/png_file.h"
#include "frontends/pixels/raster.h"
#include "support/process.h"
#include "support/run_script.h"

namespace logarix::pixels {
namespace {

using testing::RunScript;

constexpr platform::Rgb kWhite{0xFF, 0xFF, 0xFF};
constexpr platform::Rgb kYellow{0xFF, 0xFF, 0x55};     // palette register 14
constexpr platform::Rgb kOrange{0xFF, 0xAA, 0x00};     // register 13 = 26h
constexpr platform::Rgb kMenuGreen{0x55, 0xAA, 0x55};  // register 2 = 2Ah, the default menu colour

Picture Screen(std::string_view script) {
  return RasterisePage(RunScript(script)->screen(), kRomFont, {}, kBorderPixels);
}

// 1-based screen column and row, 0-based dot (0-8) and scan line.
platform::Rgb Dot(const Picture& picture, int column, int row, int dot, int line) {
  return picture.at(kBorderPixels + (column - 1) * kCellWidth + dot,
                    kBorderPixels + (row - 1) * kCellHeight + line);
}

// The dots from column first, dot 0, to column last, dot 8, on one scan
// line: '#' where they are ink, '.' elsewhere.
std::string DotRun(const Picture& picture, int first, int last, int row, int line,
                   platform::Rgb ink) {
  std::string dots;
  for (int column = first; column <= last; ++column)
    for (int dot = 0; dot < kCellWidth; ++dot)
      dots += Dot(picture, column, row, dot, line) == ink ? '#' : '.';
  return dots;
}

// The README's pictures, made by scripts/pictures with --png.
const struct {
  const char* file;
  const char* script;
} kPictures[] = {
    {"title.png", ""},
    {"form.png", "6<Down><Down><Home><Del><Del><Del><Del><Del><Del><Del><Del>14<Enter>"},
    {"help.png", "<F1>"},
};

TEST(Pictures, ScreensMatchTheCheckedInPicturesPixelForPixel) {
  for (const auto& expected : kPictures) {
    Picture golden;
    const std::string path = std::string(LOGARIX_SOURCE_DIR "/docs/pictures/") + expected.file;
    ASSERT_EQ(ReadPng(path, golden), "") << path;
    const Picture actual = Screen(expected.script);
    ASSERT_EQ(actual.width, golden.width) << expected.file;
    ASSERT_EQ(actual.height, golden.height) << expected.file;
    int differing = 0;
    for (int y = 0; y < actual.height; ++y)
      for (int x = 0; x < actual.width; ++x) differing += actual.at(x, y) != golden.at(x, y);
    if (differing != 0) {
      const std::string written = ::testing::TempDir() + "/actual-" + expected.file;
      WritePng(written, actual);
      ADD_FAILURE() << expected.file << ": " << differing << " pixels differ; see " << written;
    }
  }
}

TEST(Pictures, TheDoubleFrameRunsOnAcrossItsCells) {
  // The menu box's top edge, row 5: ═ (CDh) from column 7 to 74 draws its
  // two lines on scan lines 6 and 8 with no gap at the cell borders.
  const Picture menu = Screen("");
  const std::string solid(68 * 9, '#');
  EXPECT_EQ(DotRun(menu, 7, 74, 5, 6, kWhite), solid);
  EXPECT_EQ(DotRun(menu, 7, 74, 5, 8, kWhite), solid);
  EXPECT_EQ(DotRun(menu, 7, 74, 5, 7, kWhite), std::string(68 * 9, '.'));
}

TEST(Pictures, TheLongArrowsShowNoGapBetweenTheirCells) {
  // Row 12 of the menu: C1h C7h at columns 38-39, C2h A4h at 42-43, their
  // shafts on scan line 7. A4h lies outside C0h-DFh: its ninth dot is
  // background although its eighth is ink.
  const Picture menu = Screen("");
  EXPECT_EQ(DotRun(menu, 38, 39, 12, 7, kYellow),
            "#########"
            "######...");
  EXPECT_EQ(DotRun(menu, 42, 43, 12, 7, kYellow),
            "..#######"
            "########.");
  EXPECT_EQ(Dot(menu, 43, 12, 8, 7), kMenuGreen);
}

TEST(Pictures, BannerStrokesCrossFromALettersLeftCellIntoItsRight) {
  // The L of the banner: DAh and 91h at columns 22-23 of row 2, its foot on
  // scan lines 8-10 from dot 1 of the left cell to dot 6 of the right.
  const Picture title = Screen("");
  for (int line = 8; line <= 10; ++line)
    EXPECT_EQ(DotRun(title, 22, 23, 2, line, kOrange),
              ".########"
              "#######..")
        << line;
  // Its upright alone above: the ninth dot of DAh stays background there.
  EXPECT_EQ(DotRun(title, 22, 23, 2, 0, kOrange),
            ".###....."
            ".........");
}

// The PNG header's bit depth and colour type (IHDR, after the signature
// and the chunk's length and name).
struct PngKind {
  int bitDepth = 0;
  int colourType = 0;
};
PngKind KindOf(const std::vector<char>& png) {
  if (png.size() < 26) return {};
  return {static_cast<unsigned char>(png[24]), static_cast<unsigned char>(png[25])};
}
constexpr int kIndexedColour = 3, kTrueColour = 2;

// A screen has at most 17 colours, its sixteen and the border's: its PNG
// is indexed colour, of as few bits a pixel as its palette allows, and
// reads back pixel for pixel.
TEST(Pictures, AScreenIsWrittenInIndexedColourAndReadsBackTheSame) {
  const std::string file = ::testing::TempDir() + "/indexed-" + std::to_string(getpid()) + ".png";
  for (const auto& screen : kPictures) {
    const Picture picture = Screen(screen.script);
    const std::vector<char> png = EncodePng(picture);
    EXPECT_EQ(KindOf(png).colourType, kIndexedColour) << screen.file;
    EXPECT_LE(KindOf(png).bitDepth, 8) << screen.file;
    ASSERT_EQ(WritePng(file, picture), "");
    Picture read;
    ASSERT_EQ(ReadPng(file, read), "");
    EXPECT_TRUE(read == picture) << screen.file;
  }
  // Every register programmed to a colour of its own, each shown, and a
  // border of another: 17 colours, 8 bits a pixel.
  platform::VideoState video;
  for (int i = 0; i < 16; ++i) {
    video.palette[i] = static_cast<std::uint8_t>(3 * i + 1);
    video.page[2 * i] = 'X';
    video.page[2 * i + 1] = static_cast<std::uint8_t>(i << 4 | (15 - i));
  }
  video.border = 0x3F;
  const Picture many = RasterisePage(video, kRomFont, {}, kBorderPixels);
  EXPECT_EQ(KindOf(EncodePng(many)).colourType, kIndexedColour);
  EXPECT_EQ(KindOf(EncodePng(many)).bitDepth, 8);
  ASSERT_EQ(WritePng(file, many), "");
  Picture read;
  ASSERT_EQ(ReadPng(file, read), "");
  EXPECT_TRUE(read == many);
  // A picture of more colours than a palette holds is written as RGB.
  Picture rainbow;
  rainbow.width = 300;
  rainbow.height = 2;
  for (int y = 0; y < rainbow.height; ++y)
    for (int x = 0; x < rainbow.width; ++x)
      rainbow.rgb.insert(rainbow.rgb.end(),
                         {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(x >> 8), 7});
  EXPECT_EQ(KindOf(EncodePng(rainbow)).colourType, kTrueColour);
  ASSERT_EQ(WritePng(file, rainbow), "");
  ASSERT_EQ(ReadPng(file, read), "");
  EXPECT_TRUE(read == rainbow);
  std::remove(file.c_str());
}

TEST(Pictures, TheProgramWritesTheScreenWithPng) {
  const std::string directory = ::testing::TempDir() + "/png-" + std::to_string(getpid());
  ASSERT_EQ(std::system(("mkdir -p " + directory).c_str()), 0);
  const std::string file = directory + "/title.png";
  const testing::ProcessResult run = testing::RunLogarix("--keys '' --png " + file);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");  // the picture instead of the text dump
  Picture written, golden;
  ASSERT_EQ(ReadPng(file, written), "");
  ASSERT_EQ(ReadPng(LOGARIX_SOURCE_DIR "/docs/pictures/title.png", golden), "");
  EXPECT_TRUE(written == golden);

  const testing::ProcessResult both =
      testing::RunLogarix("--keys '' --png " + file + " --dump text");
  EXPECT_EQ(both.status, 0);
  EXPECT_EQ(std::count(both.out.begin(), both.out.end(), '\n'), 25);
  // The picture alone writes nothing to standard output, which may be closed;
  // a dump asked for beside it is lost output there.
  EXPECT_EQ(std::system(("$LOGARIX_BINARY --keys '' --png " + file + " >&- 2>/dev/null").c_str()),
            0);
  EXPECT_NE(
      std::system(
          ("$LOGARIX_BINARY --keys '' --png " + file + " --dump text >&- 2>/dev/null").c_str()),
      0);

  // A file that cannot be written is named, control bytes escaped, and the
  // run fails.
  const testing::ProcessResult failed = testing::RunLogarix(
      "--keys '' --png \"" + directory + "/no such folder/$(printf 'a\\033b').png\"");
  EXPECT_EQ(failed.status, 2);
  EXPECT_NE(failed.err.find("cannot write '" + directory + "/no such folder/a\\x1Bb.png'"),
            std::string::npos)
      << failed.err;
  EXPECT_EQ(failed.err.find('\033'), std::string::npos);
  std::system(("rm -rf " + directory).c_str());
}

}  // namespace
}  // namespace logarix::pixels
