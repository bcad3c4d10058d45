#pragma once
// Headless runs from the command line: the program typed by a key script on
// the simulated PC, and the screen printed at the end.

#include <string>

#include "cli/command_line.h"
#include "platform/cp437.h"
#include "platform/machine.h"

namespace logarix::cli {

// Writes the screen as a picture, or says why it could not.
using PictureWriter = bool (*)(const std::string& path, const platform::VideoState& shown);

// The screen shows the program's own glyphs by the stand-ins given; --png
// needs a picture writer, which only the pixel program has.
int RunKeys(const CommandLine& line, platform::StandInRule standIns,
            PictureWriter writePicture = nullptr);

}  // namespace logarix::cli
