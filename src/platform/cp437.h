#pragma once
// Showing the page's code page 437 bytes as Unicode text.

#include <array>
#include <cstdint>
#include <string>

#include "platform/machine.h"

namespace logarix::platform {

extern const std::array<char32_t, 256> kCp437ToUnicode;

void AppendUtf8(std::string& out, char32_t c);

// The character that stands for a code on a text display: the stand-in of a
// redefined glyph where it has one, else the code page's own character.
char32_t ShownCharacter(const VideoState& video, std::uint8_t code);

}  // namespace logarix::platform
