#pragma once
// The help document: 164 lines of exactly 77 characters, merged at start-up
// from the body lines, section headings and glossary terms into one block
// on the heap, and released by the exit handler.

#include <cstddef>
#include <cstdlib>
#include <string_view>

#include "screen/short_text.h"

namespace logarix::help {

inline constexpr int kHelpLines = 164;
inline constexpr int kHelpLineLength = 77;

// One line of the block: a length byte and 77 characters.
using HelpLineText = screen::ShortText<kHelpLineLength>;
inline constexpr std::size_t kHelpBlockBytes = kHelpLines * sizeof(HelpLineText);  // 12,792

// Where the block comes from; tests put a failing one here to see start-up
// end as it does when the memory cannot be had.
inline void* (*AllocateHelpBlock)(std::size_t bytes) = [](std::size_t bytes) {
  return std::malloc(bytes);
};

// Allocates and fills the document, HelpDocument (kHelpLines lines, null
// while it is not built); false when its memory cannot be had.
bool BuildHelpDocument(HelpLineText*& HelpDocument);
void ReleaseHelpDocument(HelpLineText*& HelpDocument);

// Line 0..163 of the built document, 77 characters.
std::string_view HelpLine(const HelpLineText* HelpDocument, int n);

}  // namespace logarix::help
