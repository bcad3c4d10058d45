#pragma once
// What start-up finds and sets for the whole run: the video state to give
// back, the system's version, and whether the help document is to be
// released.

#include <cstdint>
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

}  // namespace logarix::shell
