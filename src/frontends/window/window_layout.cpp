#include "frontends/window/window_layout.h"

#include <algorithm>

#include "frontends/pixels/raster.h"

namespace logarix::window {
namespace {

using pixels::kBorderPixels;
using pixels::kPageHeight;
using pixels::kPageWidth;

// A CRT shows the 400 lines over three quarters of the width.
constexpr int kCrtPageHeight = kPageWidth * 3 / 4;  // 540

int PageHeight(bool crt) {
  return crt ? kCrtPageHeight : kPageHeight;
}

Size FullSize(bool crt) {
  return {kPageWidth + 2 * kBorderPixels, PageHeight(crt) + 2 * kBorderPixels};
}

}  // namespace

Size WindowSize(int scale, bool crt) {
  const Size full = FullSize(crt);
  return {full.width * scale, full.height * scale};
}

int FittingScale(Size area, bool crt) {
  const Size full = FullSize(crt);
  return std::max(1, std::min(area.width / full.width, area.height / full.height));
}

Placement PlacePage(Size drawable, bool crt) {
  const Size full = FullSize(crt);
  Placement page;
  if (crt) {
    // Any size keeps the shape; the page is as wide as the border allows.
    const long byWidth = static_cast<long>(drawable.width) * kPageWidth / full.width;
    const long byHeight = static_cast<long>(drawable.height) * kPageWidth / full.height;
    page.width = static_cast<int>(std::max(1L, std::min(byWidth, byHeight)));
    page.height = std::max(1, page.width * 3 / 4);
  } else {
    const int scale = FittingScale(drawable, false);
    page.width = kPageWidth * scale;
    page.height = kPageHeight * scale;
  }
  page.x = (drawable.width - page.width) / 2;
  page.y = (drawable.height - page.height) / 2;
  return page;
}

std::optional<Cell> CellAt(const Placement& page, int x, int y) {
  if (x < page.x || y < page.y || x >= page.x + page.width || y >= page.y + page.height)
    return std::nullopt;
  return Cell{
      static_cast<int>(static_cast<long>(x - page.x) * platform::kScreenColumns / page.width),
      static_cast<int>(static_cast<long>(y - page.y) * platform::kScreenRows / page.height)};
}

}  // namespace logarix::window
