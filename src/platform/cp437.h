#pragma once
// Showing the page's code page 437 bytes as Unicode text.

#include <array>
#include <cstdint>
#include <string>

#include "platform/machine.h"

namespace logarix::platform {

extern const std::array<char32_t, 256> kCp437ToUnicode;

void AppendUtf8(std::string& out, char32_t c);

// How a text display shows a code whose glyph the program redefined, since
// it cannot load the bitmap: a character chosen from the code and its 16
// scan lines, or 0 for the code page's own. The layer that makes a display
// chooses the rule; a display given none shows the code page.
using StandInRule = char32_t (*)(std::uint8_t code, const std::uint8_t* bitmap);

// The character that stands for a code on a text display: the stand-in of a
// redefined glyph where the rule gives one, else the code page's own.
char32_t ShownCharacter(const VideoState& video, std::uint8_t code, StandInRule standIns);

}  // namespace logarix::platform
