#pragma once
// The help document: 164 lines of exactly 77 characters, merged at start-up
// from the body lines, section headings and glossary terms.

#include <string_view>

namespace logarix::help {

inline constexpr int kHelpLines = 164;
inline constexpr int kHelpLineLength = 77;

// Allocates and fills the document; false when its memory cannot be had.
bool BuildHelpDocument();
void ReleaseHelpDocument();
bool HelpDocumentBuilt();

// Line 0..163 of the built document, 77 characters.
std::string_view HelpLine(int n);

}  // namespace logarix::help
