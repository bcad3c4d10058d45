#pragma once
// Screen dumps of a headless run: plain text, or JSON with every byte.

#include <string>

#include "platform/cp437.h"
#include "platform/machine.h"

namespace logarix::platform {

// 25 lines of 80 characters in UTF-8, trailing blanks kept; redefined
// glyphs by the stand-ins of the rule.
std::string DumpText(const VideoState& video, StandInRule standIns);

// What the page says, for a display that cannot show it (the final screen
// written to standard error when there is no terminal): each row that holds
// any character, from its first to its last, and a line end.
std::string PageMessage(const VideoState& video, StandInRule standIns);

// True where a page row holds any character but blanks and NULs: the rows
// PageMessage gives, and on a screen one line short, whether its last line
// shows row 25 rather than row 24.
bool RowHoldsText(const VideoState& video, int row);

// One JSON object: text, chars and attrs per row, cursor (1-based), palette,
// border and the number of beeps.
std::string DumpJson(const VideoState& video, unsigned beeps, StandInRule standIns);

}  // namespace logarix::platform
