#pragma once
// The double-line frame of the menu box and the conversion form.

#include <cstdint>

#include "screen/screen.h"

namespace logarix::screen {

// Draws the frame with its corners at the window-relative columns left and
// right and rows top and bottom, in TextAttr.
void DrawDoubleFrame(ScreenState& Screen, std::uint8_t left, std::uint8_t top, std::uint8_t right,
                     std::uint8_t bottom);

}  // namespace logarix::screen
