#pragma once
// The full-screen help viewer: the help document 23 lines at a time, paged
// with Page Up, Page Down, the arrows and Space, written out with W.

#include <array>
#include <cstdint>

#include "help/help_document.h"
#include "screen/screen.h"

namespace logarix::help {

// The help's records, kept for the whole run.
struct HelpState {
  HelpLineText* HelpDocument = nullptr;  // built at start-up, released by the exit handler
  std::int16_t HelpTopLine = 0;  // document line on the first screen row, kept between calls
};

inline constexpr int kPageRows = 23;
inline constexpr std::int16_t kLastTopLine = 141;  // puts line 163 on the last text row
inline constexpr std::int16_t kPageStep = 22;      // one line of the last page stays in view

// The title line, the glossary title, the four section headings and the
// sixteen glossary terms, where the merge puts them.
inline constexpr std::array<int, 22> kEmphasisedLines = {
    0, 14, 37, 38, 42, 45, 49, 54, 64, 71, 75, 79, 83, 89, 103, 107, 121, 128, 139, 147, 152, 163};

inline constexpr std::uint8_t kAttrHelp = 0x3D;       // cleared screen, prompt, emphasised lines
inline constexpr std::uint8_t kAttrHelpTitle = 0x3A;  // line 0
inline constexpr std::uint8_t kAttrHelpText = 0x3F;   // every other line

// Shows the help until a key other than the paging keys and W; the screen,
// the window and the cursor shape are then as they were found, and that
// key is consumed.
void ShowHelp(screen::ScreenState& Screen, HelpState& Help);

}  // namespace logarix::help
