#pragma once
// Start-up: the checks, the colour arguments, the help text, the glyphs and
// the title screen, then the main menu.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "screen/short_text.h"
#include "shell/integrity.h"

namespace logarix::shell {

struct StartUpState {
  std::uint8_t SavedVideoMode = 0;     // restored at exit
  std::uint8_t ExitFont = 0x14;        // ROM font reloaded at exit: 14h 8x16, 12h 8x8
  std::uint8_t ActiveDisplayCode = 0;  // tested once
  std::string_view OsName;             // shown where the title says DOS
  std::uint8_t OsMajor = 0;
  std::uint8_t OsMinor = 0;
  screen::ShortText<3> OsMajorText;  // DOS needed two digits; a browser's version has three
  screen::ShortText<3> OsMinorText;
  bool HelpAllocated = false;                    // the exit handler must release the help document
  std::span<const std::string_view> Parameters;  // the colour arguments, -- options taken out
  OwnCodeSource OwnCode = nullptr;               // the code to check where there is no file
  OwnCodeCheck SelfCheck;                        // what the check found, for the final screen
};

inline StartUpState StartUpData;

inline constexpr std::uint8_t kExitFont8x16 = 0x14;
inline constexpr std::uint8_t kExitFont8x8 = 0x12;

inline constexpr std::uint16_t kExitIntegrity = 1;
inline constexpr std::uint16_t kExitOldDos = 3;
inline constexpr std::uint16_t kExitNoVgaColour = 4;
inline constexpr std::uint16_t kFaultNoMemory = 203;

// The whole sequence; it returns only when the user ends the program.
void StartUp();

// The three glyph sets, in their order.
void LoadProgramGlyphs();

// A colour argument as start-up reads it: the index when it is a whole
// number from 0 to 15, nothing otherwise.
std::optional<std::int16_t> ReadColourArgument(std::string_view parameter);

}  // namespace logarix::shell
