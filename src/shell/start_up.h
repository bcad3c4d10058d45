#pragma once
// Start-up: the checks, the colour arguments, the help text, the glyphs and
// the title screen, then the main menu.

#include <cstdint>
#include <optional>
#include <string_view>

#include "shell/program_state.h"

namespace logarix::shell {

inline constexpr std::uint8_t kExitFont8x16 = 0x14;
inline constexpr std::uint8_t kExitFont8x8 = 0x12;

inline constexpr std::uint16_t kExitIntegrity = 1;
inline constexpr std::uint16_t kExitOldDos = 3;
inline constexpr std::uint16_t kExitNoVgaColour = 4;
inline constexpr std::uint16_t kFaultNoMemory = 203;

// The whole sequence; it returns only when the user ends the program.
void StartUp(ProgramState& state);

// The three glyph sets, in their order.
void LoadProgramGlyphs(const screen::ScreenState& Screen);

// A colour argument as start-up reads it: the index when it is a whole
// number from 0 to 15, nothing otherwise.
std::optional<std::int16_t> ReadColourArgument(std::string_view parameter);

}  // namespace logarix::shell
