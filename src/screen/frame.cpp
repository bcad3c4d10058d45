#include "screen/frame.h"

#include <string_view>

#include "screen/screen.h"

namespace logarix::screen {
namespace {

constexpr char kHorizontal = '\xCD';
constexpr std::string_view kVertical = "\xBA";
constexpr std::string_view kTopLeft = "\xC9", kTopRight = "\xBB", kBottomLeft = "\xC8",
                           kBottomRight = "\xBC";

}  // namespace

void DrawDoubleFrame(ScreenState& Screen, std::uint8_t left, std::uint8_t top, std::uint8_t right,
                     std::uint8_t bottom) {
  // An edge is one text: the same cells as one character at a time.
  char edge[80];
  const int width = right - left - 1;
  for (int i = 0; i < width; ++i) edge[i] = kHorizontal;
  const std::string_view edgeText(edge, width > 0 ? static_cast<std::size_t>(width) : 0);
  PutText(Screen, static_cast<std::uint8_t>(left + 1), top, edgeText);
  PutText(Screen, static_cast<std::uint8_t>(left + 1), bottom, edgeText);
  for (std::uint8_t r = static_cast<std::uint8_t>(top + 1); r < bottom; ++r) {
    PutText(Screen, left, r, kVertical);
    PutText(Screen, right, r, kVertical);
  }
  PutText(Screen, left, top, kTopLeft);
  PutText(Screen, right, top, kTopRight);
  PutText(Screen, left, bottom, kBottomLeft);
  PutText(Screen, right, bottom, kBottomRight);
}

}  // namespace logarix::screen
