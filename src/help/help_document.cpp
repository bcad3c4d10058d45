#include "help/help_document.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

#include "help/help_text.h"

namespace logarix::help {
namespace {

static_assert(sizeof(HelpLineText) == 1 + kHelpLineLength);
static_assert(kHelpBlockBytes == 12792);
static_assert(std::is_trivially_copyable_v<HelpLineText>);

// Where the merge puts something between the body lines: body line i is
// followed by a blank line, a section heading or a glossary term.
constexpr int kLastBodyLine = kBodyLineCount - 1;
constexpr std::array<int, 2> kBlankAfter = {0, 33};
constexpr std::array<int, kHeadingCount> kHeadingAfter = {12, 55, 104, 140};
constexpr std::array<int, kTermCount> kTermAfter = {34, 37, 39, 42, 46,  61,  64,  67,
                                                    70, 75, 88, 91, 110, 120, 127, 131};

template <std::size_t N>
bool IsOneOf(int i, const std::array<int, N>& list) {
  return std::find(list.begin(), list.end(), i) != list.end();
}

// Puts text in front of the line, cutting the line back to its capacity.
void InsertAtStart(HelpLineText& line, std::string_view text) {
  HelpLineText merged;
  merged.assign(text);
  for (char c : line.view()) merged.append(c);
  line = merged;
}

}  // namespace

bool BuildHelpDocument(HelpLineText*& HelpDocument) {
  void* block = AllocateHelpBlock(kHelpBlockBytes);
  if (block == nullptr) return false;
  std::memset(block, ' ', kHelpBlockBytes);
  auto* document = static_cast<HelpLineText*>(block);
  for (int n = 0; n < kHelpLines; ++n) document[n].length = kHelpLineLength;

  int k = 0;  // lines put in so far between the body lines
  int h = 0;
  int t = 0;
  for (int i = 0; i < kBodyLineCount; ++i) {
    document[k + i].assign(kBodyLines[i]);
    if (i == kLastBodyLine) ++k;  // a blank line before the closing heading
    if (IsOneOf(i, kBlankAfter)) {
      ++k;
      continue;
    }
    if (IsOneOf(i, kHeadingAfter)) {
      InsertAtStart(document[k + i + 1], kSectionHeadings[h]);
      ++k;
      ++h;
    } else if (IsOneOf(i, kTermAfter)) {
      InsertAtStart(document[k + i + 1], kGlossaryTerms[t]);
      ++k;
      ++t;
    }
  }
  HelpDocument = document;
  return true;
}

void ReleaseHelpDocument(HelpLineText*& HelpDocument) {
  std::free(HelpDocument);
  HelpDocument = nullptr;
}

std::string_view HelpLine(const HelpLineText* HelpDocument, int n) {
  return HelpDocument[n].view();
}

}  // namespace logarix::help
