// Writes the browser site's icons, made by the program's own renderer from
// its title banner: the program runs headless up to its title screen, the
// banner's first word is cut from the picture the pixel frontends draw of
// it, set in two lines on the banner's background and enlarged by a whole
// multiple, so that its dots stay square and sharp.
//
//   make_icons OUTPUT_DIR   writes icon-192.png, icon-512.png and
//                           icon-maskable-512.png

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontends/pixels/png_file.h"
#include "frontends/pixels/raster.h"
#include "platform/headless.h"
#include "screen/banner.h"
#include "shell/run.h"

namespace {

using logarix::pixels::Picture;
using logarix::platform::Rgb;

// Columns from x to end, rows from y to end, of a picture.
struct Box {
  int x = 0, y = 0, endX = 0, endY = 0;
  int width() const { return endX - x; }
  int height() const { return endY - y; }
};

bool ColumnInked(const Picture& p, int x, int y, int endY, Rgb background) {
  for (int row = y; row < endY; ++row)
    if (!(p.at(x, row) == background)) return true;
  return false;
}

// The two halves of the banner's first word, split at the gap between
// letters nearest its middle; both share the word's inked rows. An empty
// list when the banner shows no word.
std::vector<Box> BannerWordLines(const Picture& p, Box banner, Rgb background) {
  using logarix::pixels::kCellWidth;
  int start = banner.x;
  while (start < banner.endX && !ColumnInked(p, start, banner.y, banner.endY, background)) ++start;
  // The word ends at a blank cell's width of blank columns.
  std::vector<std::pair<int, int>> gaps;
  int end = start;
  for (int x = start; x < banner.endX;) {
    if (ColumnInked(p, x, banner.y, banner.endY, background)) {
      end = ++x;
      continue;
    }
    int blank = x;
    while (blank < banner.endX && !ColumnInked(p, blank, banner.y, banner.endY, background))
      ++blank;
    if (blank - x >= kCellWidth) break;
    gaps.emplace_back(x, blank);
    x = blank;
  }
  if (end <= start || gaps.empty()) return {};
  int top = banner.endY, bottom = banner.y;
  for (int y = banner.y; y < banner.endY; ++y) {
    for (int x = start; x < end; ++x) {
      if (!(p.at(x, y) == background)) {
        top = std::min(top, y);
        bottom = std::max(bottom, y + 1);
      }
    }
  }
  const int middle = (start + end) / 2;
  const auto split = *std::min_element(gaps.begin(), gaps.end(), [middle](auto a, auto b) {
    return std::abs((a.first + a.second) / 2 - middle) <
           std::abs((b.first + b.second) / 2 - middle);
  });
  return {{start, top, split.first, bottom}, {split.second, top, end, bottom}};
}

// The lines centred on a square of the background, each dot a square of
// the largest whole size whose block fits: within 80 % of the side, or for
// a maskable icon within the circle that every mask keeps (80 % of the side
// across).
Picture Icon(const Picture& page, const std::vector<Box>& lines, Rgb background, int side,
             bool maskable) {
  const int lineHeight = lines[0].height();
  const int lineGap = lineHeight / 3;
  int blockWidth = 0;
  for (const Box& line : lines) blockWidth = std::max(blockWidth, line.width());
  const int blockHeight =
      static_cast<int>(lines.size()) * lineHeight + (static_cast<int>(lines.size()) - 1) * lineGap;
  int scale = 1;
  for (int s = 1;; ++s) {
    const double w = blockWidth * s, h = blockHeight * s;
    const bool fits = maskable ? w * w + h * h <= (0.8 * side) * (0.8 * side)
                               : w <= 0.8 * side && h <= 0.8 * side;
    if (!fits) break;
    scale = s;
  }
  Picture icon;
  icon.width = icon.height = side;
  icon.rgb.resize(static_cast<std::size_t>(side) * side * 3);
  for (std::size_t i = 0; i < icon.rgb.size(); i += 3) {
    icon.rgb[i] = background.red;
    icon.rgb[i + 1] = background.green;
    icon.rgb[i + 2] = background.blue;
  }
  int top = (side - blockHeight * scale) / 2;
  for (const Box& line : lines) {
    const int left = (side - line.width() * scale) / 2;
    for (int y = 0; y < line.height() * scale; ++y) {
      for (int x = 0; x < line.width() * scale; ++x) {
        const Rgb c = page.at(line.x + x / scale, line.y + y / scale);
        const std::size_t i = 3 * (static_cast<std::size_t>(top + y) * side + left + x);
        icon.rgb[i] = c.red;
        icon.rgb[i + 1] = c.green;
        icon.rgb[i + 2] = c.blue;
      }
    }
    top += (lineHeight + lineGap) * scale;
  }
  return icon;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_icons OUTPUT_DIR\n", stderr);
    return 2;
  }
  logarix::platform::HeadlessMachine machine({}, {});
  logarix::shell::ProgramState state;
  logarix::shell::RunProgram(state, machine, {}, nullptr);
  const Picture page = logarix::pixels::RasterisePage(machine.shown(), logarix::pixels::kRomFont);

  using logarix::pixels::kCellHeight;
  using logarix::pixels::kCellWidth;
  const int bannerX = (logarix::screen::kBannerColumn - 1) * kCellWidth;
  const int bannerY = (logarix::screen::kBannerRow - 1) * kCellHeight;
  const Box banner{bannerX, bannerY, bannerX + logarix::screen::kBannerCells * kCellWidth,
                   bannerY + 2 * kCellHeight};
  const Rgb background = page.at(banner.x, banner.y);
  const std::vector<Box> lines = BannerWordLines(page, banner, background);
  if (lines.empty()) {
    std::fputs("make_icons: the title screen shows no banner\n", stderr);
    return 1;
  }
  struct Output {
    const char* name;
    int side;
    bool maskable;
  };
  for (const Output& out : {Output{"icon-192.png", 192, false}, Output{"icon-512.png", 512, false},
                            Output{"icon-maskable-512.png", 512, true}}) {
    const std::string path = std::string(argv[1]) + "/" + out.name;
    const std::string failure =
        logarix::pixels::WritePng(path, Icon(page, lines, background, out.side, out.maskable));
    if (!failure.empty()) {
      std::fprintf(stderr, "make_icons: cannot write %s: %s\n", path.c_str(), failure.c_str());
      return 1;
    }
  }
  return 0;
}
