#pragma once
// Screen dumps of a headless run: plain text, or JSON with every byte.

#include <string>

#include "platform/machine.h"

namespace logarix::platform {

// 25 lines of 80 characters in UTF-8, trailing blanks kept.
std::string DumpText(const VideoState& video);

// One JSON object: text, chars and attrs per row, cursor (1-based), palette,
// border and the number of beeps.
std::string DumpJson(const VideoState& video, unsigned beeps);

}  // namespace logarix::platform
