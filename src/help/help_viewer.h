#pragma once
// The full-screen help viewer and its export to LOGARIX.DOC.

#include <cstdint>

namespace logarix::help {

struct HelpState {
  std::int16_t HelpTopLine = 0;  // document line on the first screen row, kept between calls
};

inline HelpState Help;

void ShowHelp();

}  // namespace logarix::help
