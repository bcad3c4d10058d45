#pragma once
// Key scripts for headless runs: every character is its own key, names in
// angle brackets stand for the others, and "<<" is a literal "<".

#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace logarix::platform {

// One event of a script: a keystroke, or a key that gives none (a shift or
// lock key, a Windows key) and shows only in the shift state it holds.
struct ScriptEvent {
  KeyStroke key;
  bool keystroke = true;
  ShiftState held;
};

struct ParsedScript {
  std::vector<ScriptEvent> events;
  std::string error;  // empty when the script was read whole
};

ParsedScript ParseKeyScript(std::string_view script);

}  // namespace logarix::platform
