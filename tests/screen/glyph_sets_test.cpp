// The three stand-in sets: their names, what the sets without sextants
// show, and that the common fonts have every character they need.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/dump.h"
#include "screen/glyph_stand_ins.h"
#include "support/run_script.h"

namespace logarix::screen {
namespace {

using testing::RunScript;

TEST(GlyphSets, LogarixGlyphsNamesASet) {
  EXPECT_EQ(GlyphSetNamed("sextants"), GlyphSet::Sextants);
  EXPECT_EQ(GlyphSetNamed("common"), GlyphSet::Common);
  EXPECT_EQ(GlyphSetNamed("text"), GlyphSet::Text);
  for (const char* other : {"", "Text", "blocks", "text ", "sextant"})
    EXPECT_EQ(GlyphSetNamed(other), std::nullopt) << other;
}

std::vector<std::string> DumpRows(const platform::VideoState& video, GlyphSet set) {
  std::istringstream dump(platform::DumpText(video, StandInRuleOf(set)));
  std::vector<std::string> rows;
  for (std::string row; std::getline(dump, row);) rows.push_back(row);
  return rows;
}

// Without sextants the banner becomes the title as text, in its upper line.
TEST(GlyphSets, WithoutSextantsTheTitleReadsAsText) {
  const std::string title = std::string(28, ' ') + "LOGARIX Version 1.0" + std::string(33, ' ');
  auto menu = RunScript("");
  auto form = RunScript("1");
  for (GlyphSet set : {GlyphSet::Common, GlyphSet::Text}) {
    const std::vector<std::string> rows = DumpRows(menu->screen(), set);
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[0], title);
    EXPECT_EQ(rows[1], std::string(80, ' '));
    EXPECT_NE(DumpRows(form->screen(), set)[18].find(".. 20*Log  ratio  0.000 dB"),
              std::string::npos);
  }
  EXPECT_NE(DumpRows(menu->screen(), GlyphSet::Common)[11].find("or  ◄─↑↓─► <Enter>"),
            std::string::npos);
  EXPECT_NE(DumpRows(menu->screen(), GlyphSet::Text)[11].find("or  <-↑↓-> <Enter>"),
            std::string::npos);
}

// The characters of a font file, as fontconfig reads them.
std::set<char32_t> FontCharacters(const std::string& file) {
  std::set<char32_t> characters;
  const std::string command = "fc-query --format='%{charset}' '" + file + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return characters;
  std::string ranges;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    ranges.append(buffer, n);
  pclose(pipe);
  std::istringstream words(ranges);
  for (std::string range; words >> range;) {
    const std::size_t dash = range.find('-');
    const unsigned long first = std::stoul(range.substr(0, dash), nullptr, 16);
    const unsigned long last =
        dash == std::string::npos ? first : std::stoul(range.substr(dash + 1), nullptr, 16);
    for (unsigned long c = first; c <= last; ++c) characters.insert(static_cast<char32_t>(c));
  }
  return characters;
}

std::set<char32_t> Characters(std::string_view utf8) {
  std::set<char32_t> characters;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<std::uint8_t>(utf8[i]);
    const int length = byte < 0x80 ? 1 : platform::Utf8Length(byte);
    if (length == 0) {
      ADD_FAILURE() << "the dump is not UTF-8 at byte " << i;
      return characters;
    }
    characters.insert(length == 1 ? byte : *platform::DecodeUtf8(utf8.substr(i, length)));
    i += length;
  }
  characters.erase(U'\n');
  return characters;
}

// Everything the program shows with the common set, on every screen it
// has, is in the monospace fonts of Debian's fonts-dejavu-core,
// fonts-liberation and fonts-noto-mono. (That package's older Noto Mono has
// no box drawing at all, so not even the frames; its Noto Sans Mono is the
// one made for terminals.)
TEST(GlyphSets, TheCommonFontsHaveEveryCharacterOfTheCommonSet) {
  std::vector<std::string> scripts = {"", "<Alt-X>"};
  for (char key : std::string("123456789ABC")) scripts.push_back(std::string(1, key));
  std::string pages = "<F1>";
  for (int page = 0; page < 8; ++page, pages += "<PgDn>") scripts.push_back(pages);
  std::set<char32_t> shown;
  for (const std::string& script : scripts) {
    auto run = RunScript(script);
    const std::set<char32_t> more =
        Characters(platform::DumpText(run->screen(), StandInRuleOf(GlyphSet::Common)));
    shown.insert(more.begin(), more.end());
  }
  ASSERT_TRUE(shown.count(U'\u25C4') && shown.count(U'\u2550') && shown.count(U'\u00B5'));

  const char* const fonts[] = {
      "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",              // fonts-dejavu-core
      "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf",  // fonts-liberation
      "/usr/share/fonts/truetype/noto/NotoSansMono-Regular.ttf",          // fonts-noto-mono
  };
  for (const char* font : fonts) {
    const std::set<char32_t> has = FontCharacters(font);
    ASSERT_FALSE(has.empty()) << font << ": fontconfig's fc-query reads no characters";
    for (char32_t c : shown)
      EXPECT_TRUE(has.count(c)) << font << " lacks U+" << std::hex << static_cast<unsigned>(c);
  }
}

}  // namespace
}  // namespace logarix::screen
