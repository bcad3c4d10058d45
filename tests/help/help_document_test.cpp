#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "help/help_document.h"
#include "help/help_text.h"
#include "help/help_viewer.h"
#include "support/run_script.h"

namespace logarix::help {
namespace {

std::string Padded(std::string_view text) {
  std::string line(text);
  line.resize(kHelpLineLength, ' ');
  return line;
}

class HelpDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(BuildHelpDocument(HelpDocument)); }
  void TearDown() override { ReleaseHelpDocument(HelpDocument); }
  HelpLineText* HelpDocument = nullptr;
};

TEST_F(HelpDocumentTest, EveryLineIs77CharactersAndTheBlankLinesAreBlank) {
  for (int n = 0; n < kHelpLines; ++n)
    EXPECT_EQ(HelpLine(HelpDocument, n).size(), 77u) << "line " << n;
  for (int n : {1, 36, 162})
    EXPECT_EQ(HelpLine(HelpDocument, n), std::string(77, ' ')) << "line " << n;
}

TEST_F(HelpDocumentTest, ShortTermsArePaddedOnTheirLines) {
  EXPECT_EQ(HelpLine(HelpDocument, 49), "VSWR" + std::string(73, ' '));
  EXPECT_EQ(HelpLine(HelpDocument, 79), "dBm mV" + std::string(71, ' '));
  EXPECT_EQ(HelpLine(HelpDocument, 107), "Kelvins" + std::string(70, ' '));
}

TEST_F(HelpDocumentTest, TheEndIsTheLastBodyLineABlankAndTheClosingHeading) {
  EXPECT_EQ(HelpLine(HelpDocument, 161), kBodyLines[140]);
  EXPECT_EQ(HelpLine(HelpDocument, 162), std::string(77, ' '));
  EXPECT_EQ(HelpLine(HelpDocument, 163), Padded(kSectionHeadings[3]));
  EXPECT_EQ(kSectionHeadings[3].size(), 22u);
}

TEST_F(HelpDocumentTest, BodyLinesStandWhereTheLayoutPutsThem) {
  struct Range {
    int firstLine, firstBody, lastBody;
  };
  const Range layout[] = {
      {0, 0, 0},       {2, 1, 12},      {15, 13, 33},    {37, 34, 34},    {39, 35, 37},
      {43, 38, 39},    {46, 40, 42},    {50, 43, 46},    {55, 47, 55},    {65, 56, 61},
      {72, 62, 64},    {76, 65, 67},    {80, 68, 70},    {84, 71, 75},    {90, 76, 88},
      {104, 89, 91},   {108, 92, 104},  {122, 105, 110}, {129, 111, 120}, {140, 121, 127},
      {148, 128, 131}, {153, 132, 140},
  };
  for (const Range& range : layout)
    for (int i = range.firstBody; i <= range.lastBody; ++i)
      EXPECT_EQ(HelpLine(HelpDocument, range.firstLine + i - range.firstBody), kBodyLines[i])
          << "body " << i;
  EXPECT_EQ(HelpLine(HelpDocument, 37),
            Padded("             Units and terms used in the programme."));
}

// The viewer's emphasised lines are exactly where the merge put the title,
// the glossary title, the headings and the terms.
TEST_F(HelpDocumentTest, EmphasisedLinesAreWhereHeadingsAndTermsLanded) {
  std::vector<int> headingLines, termLines, derived;
  for (int n = 0; n < kHelpLines; ++n) {
    const std::string_view line = HelpLine(HelpDocument, n);
    const bool heading = std::any_of(kSectionHeadings.begin(), kSectionHeadings.end(),
                                     [&](std::string_view h) { return line == Padded(h); });
    const bool term = std::any_of(kGlossaryTerms.begin(), kGlossaryTerms.end(),
                                  [&](std::string_view t) { return line == Padded(t); });
    if (heading) headingLines.push_back(n);
    if (term) termLines.push_back(n);
    if (n == 0 || line == kBodyLines[34] || heading || term) derived.push_back(n);
  }
  EXPECT_EQ(headingLines, (std::vector<int>{14, 64, 121, 163}));
  ASSERT_EQ(termLines.size(), 16u);
  for (int t = 0; t < kTermCount; ++t)
    EXPECT_EQ(HelpLine(HelpDocument, termLines[t]), Padded(kGlossaryTerms[t]));
  EXPECT_EQ(derived, std::vector<int>(kEmphasisedLines.begin(), kEmphasisedLines.end()));
}

// What F1 shows first tells how to type over a value and with which keys.
TEST_F(HelpDocumentTest, TheFirstPageNamesTheEditingKeys) {
  std::string page;
  for (int n = 0; n <= 22; ++n) page += std::string(HelpLine(HelpDocument, n)) + ' ';
  for (const char* key : {"Left,", "Right,", "Home", "End", "Del", "Backspace", "Ins"})
    EXPECT_NE(page.find(key), std::string::npos) << key;
  EXPECT_NE(page.find("each character typed replaces the one under the cursor and the rest of "
                      "the old value stays"),
            std::string::npos);
}

TEST_F(HelpDocumentTest, TextIsPrintableAsciiAndTheThreeCodePageSigns) {
  for (int n = 0; n < kHelpLines; ++n) {
    for (char c : HelpLine(HelpDocument, n)) {
      const auto byte = static_cast<unsigned char>(c);
      const bool sign = byte == 0xE6 || byte == 0xEA || byte == 0xF8;  // µ, Ω, °
      EXPECT_TRUE((byte >= 0x20 && byte <= 0x7E) || sign) << "line " << n << " byte " << +byte;
    }
  }
}

TEST(HelpDocument, TheExitHandlerReleasesIt) {
  auto run = testing::RunScript("<Alt-X>");
  EXPECT_EQ(run->status, 0);
  EXPECT_EQ(run->state.Help.HelpDocument, nullptr);
}

TEST(HelpDocument, NoMemoryForItEndsStartUpWithFault203) {
  auto* const allocate = AllocateHelpBlock;
  AllocateHelpBlock = [](std::size_t) -> void* { return nullptr; };
  auto run = testing::RunScript("");
  AllocateHelpBlock = allocate;
  EXPECT_EQ(run->bytes(27, 10, 11), "Error = 203");
  EXPECT_EQ(run->bytes(27, 6, 26), "The programme has crashed!");
  EXPECT_EQ(run->bytes(39, 10, 20), std::string(20, ' '));
  EXPECT_EQ(run->state.Help.HelpDocument, nullptr);
}

}  // namespace
}  // namespace logarix::help
