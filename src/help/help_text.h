#pragma once
// The three static tables the help document is merged from, in code page
// 437: the prose, the section headings and the glossary terms.

#include <array>
#include <string_view>

namespace logarix::help {

inline constexpr int kBodyLineCount = 141;
inline constexpr int kHeadingCount = 4;
inline constexpr int kTermCount = 16;
inline constexpr std::size_t kHeadingCapacity = 22;
inline constexpr std::size_t kTermCapacity = 13;

// Every body line is 77 characters, padded with blanks.
extern const std::array<std::string_view, kBodyLineCount> kBodyLines;
extern const std::array<std::string_view, kHeadingCount> kSectionHeadings;
// Most terms are padded to 13 characters; three are shorter.
extern const std::array<std::string_view, kTermCount> kGlossaryTerms;

}  // namespace logarix::help
