#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/dump.h"
#include "screen/banner.h"
#include "screen/glyph_stand_ins.h"
#include "support/run_script.h"

namespace logarix::screen {
namespace {

using testing::RunScript;

constexpr int kBannerColumn = 18;
constexpr std::uint8_t kAttrBanner = 0x3D;
const platform::StandInRule kSextants = StandInRuleOf(GlyphSet::Sextants);

// The code bytes of the two banner lines, 44 cells each.
const std::string kBannerLines[2] = {
    "\x20\x20\x20\x20\x82\x20\xD0\x83\xD0\x84\xD0\x83\xD1\x85\xD2\x86\xD3\x87\x20\x88\x89\xD4"
    "\x8A\xD5\x8B\xD6\x8C\xD7\x8D\xD4\x8A\xD5\x8E\x20\xD8\x8F\x20\xD9\x90\x20\x20\x20\x20\x20",
    "\x20\x20\x20\x20\xDA\x91\xDB\x92\xDB\x93\xDC\x94\x95\x96\xDD\x97\xDE\x98\x20\xC3\x99\xC4"
    "\x9A\x95\x20\xC5\x9B\xDD\x97\xDB\x92\x95\x9C\x20\xDD\x97\x9D\xC6\x9E\x20\x20\x20\x20\x20",
};

bool IsJoiningCode(std::uint8_t code) {
  return (code >= 0xC3 && code <= 0xC6) || (code >= 0xD0 && code <= 0xDE);
}
bool IsSeparateCode(std::uint8_t code) {
  return code >= 0x82 && code <= 0xA2;
}
bool HasNinthColumn(std::uint8_t code) {
  return code >= 0xC0 && code <= 0xDF;
}

std::uint8_t CodeAt(std::string_view line, int cell) {
  return static_cast<std::uint8_t>(line[cell]);
}

GlyphBitmap FontBitmap(const platform::VideoState& video, std::uint8_t code) {
  GlyphBitmap bitmap{};
  for (int line = 0; line < kScanLines; ++line) bitmap[line] = video.font[code * kScanLines + line];
  return bitmap;
}

bool Dot(const GlyphBitmap& bitmap, int line, int dot) {
  return (bitmap[line] >> (7 - dot)) & 1;
}

// The banner rows of the screen drawn from the loaded font, one character per
// dot. With the ninth column, as the VGA shows it: copied from the eighth for
// codes C0h-DFh, blank for the others.
std::string BannerPicture(const platform::VideoState& video, bool ninthColumn) {
  std::string picture;
  for (int row = 0; row < 2; ++row) {
    for (int line = 0; line < kScanLines; ++line) {
      for (int cell = 0; cell < kBannerCells; ++cell) {
        const std::uint8_t code = video.page[platform::CellOffset(kBannerColumn - 1 + cell, row)];
        const GlyphBitmap bitmap = FontBitmap(video, code);
        for (int dot = 0; dot < 8; ++dot) picture += Dot(bitmap, line, dot) ? '#' : '.';
        if (ninthColumn) picture += HasNinthColumn(code) && Dot(bitmap, line, 7) ? '#' : '.';
      }
      picture += '\n';
    }
  }
  return picture;
}

// Where the construction rules put each character of the banner text: two
// cells a letter, one for the full stop and one blank cell for a space,
// centred in the 44 cells.
struct PlacedLetter {
  char name;
  int cell;
  int cells;
};

std::vector<PlacedLetter> PlaceText(std::string_view text) {
  int width = 0;
  for (char c : text) width += c == '.' || c == ' ' ? 1 : 2;
  std::vector<PlacedLetter> placed;
  int cell = (kBannerCells - width) / 2;
  for (char c : text) {
    const int cells = c == '.' || c == ' ' ? 1 : 2;
    placed.push_back({c, cell, cells});
    cell += cells;
  }
  return placed;
}

// The drawing of one letter in the lettering sheet, 32 lines of '#' and '.'.
std::vector<std::string> DrawingOf(char name) {
  std::vector<std::string> lines;
  std::string_view sheet = kBannerLettering.substr(1);
  while (!sheet.empty()) {
    const std::size_t end = sheet.find('\n');
    lines.emplace_back(sheet.substr(0, end));
    sheet.remove_prefix(end == std::string_view::npos ? sheet.size() : end + 1);
  }
  for (std::size_t header = 0; header + 32 < lines.size(); header += 34) {
    const std::size_t column = lines[header].find(name);
    if (column == std::string::npos) continue;
    std::vector<std::string> drawing;
    for (std::size_t line = header + 1; line <= header + 32; ++line)
      drawing.push_back(lines[line].substr(column, name == '.' ? 8 : 16));
    return drawing;
  }
  return {};
}

// The three sets: 15 glyphs from D0h, 7 from C1h, 35 from 82h. Their
// bitmaps are proved by what they draw (the arrows, the subscript ten and
// the lettering below); here, that they and nothing else were loaded.
TEST(Glyphs, FiftySevenGlyphsAreLoadedAtTheirCodesInThreeSets) {
  std::bitset<256> sets;
  for (const auto& [first, last] : {std::pair{0xD0, 0xDE}, {0xC1, 0xC7}, {0x82, 0xA4}})
    for (int code = first; code <= last; ++code) sets.set(code);
  ASSERT_EQ(sets.count(), 57u);

  auto run = RunScript("");
  const platform::VideoState& video = run->screen();
  EXPECT_EQ(video.userGlyphs, sets);
  for (int code = 0; code < 256; ++code) {
    if (sets[code]) {
      EXPECT_NE(GlyphStandIn(GlyphSet::Sextants, static_cast<std::uint8_t>(code),
                             &video.font[code * kScanLines], kNoCell),
                0u)
          << std::hex << code;
    } else {
      EXPECT_EQ(FontBitmap(video, static_cast<std::uint8_t>(code)), GlyphBitmap{})
          << "code " << std::hex << code << " is none of the sets";
    }
  }
}

TEST(Glyphs, ArrowsAndSubscriptTenAreExactlyTheirScanLines) {
  const struct {
    std::uint8_t code;
    GlyphBitmap bitmap;
  } glyphs[] = {
      {0xC1, {0, 0, 0, 0, 0x08, 0x18, 0x78, 0xFF, 0x78, 0x18, 0x08, 0, 0, 0, 0, 0}},
      {0xC7, {0, 0, 0, 0, 0, 0, 0, 0xFC, 0, 0, 0, 0, 0, 0, 0, 0}},
      {0xC2, {0, 0, 0, 0, 0, 0, 0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0}},
      {0xA4, {0, 0, 0, 0, 0x10, 0x18, 0x1E, 0xFF, 0x1E, 0x18, 0x10, 0, 0, 0, 0, 0}},
      {0xA3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x46, 0xC9, 0x49, 0x49, 0x49, 0xEE, 0}},
  };
  auto run = RunScript("");
  for (const auto& glyph : glyphs)
    EXPECT_EQ(FontBitmap(run->screen(), glyph.code), glyph.bitmap) << std::hex << +glyph.code;
}

TEST(Banner, TitleRowsHoldTheBannerInItsAttribute) {
  auto run = RunScript("");
  EXPECT_EQ(run->bytes(kBannerColumn, 1, kBannerCells), kBannerLines[0]);
  EXPECT_EQ(run->bytes(kBannerColumn, 2, kBannerCells), kBannerLines[1]);
  EXPECT_TRUE(run->attrsAre(kBannerColumn, 1, kBannerCells, kAttrBanner));
  EXPECT_TRUE(run->attrsAre(kBannerColumn, 2, kBannerCells, kAttrBanner));
  EXPECT_EQ(run->bytes(1, 1, kBannerColumn - 1), std::string(kBannerColumn - 1, ' '));
  EXPECT_EQ(run->bytes(62, 2, 19), std::string(19, ' '));
}

TEST(Banner, LettersKeepToTheBandAndTheirCells) {
  auto run = RunScript("");
  const platform::VideoState& video = run->screen();
  const std::string* lines = kBannerLines;
  const std::vector<PlacedLetter> placed = PlaceText(kBannerText);
  const int left = placed.front().cell;
  const int right = kBannerCells - (placed.back().cell + placed.back().cells);
  EXPECT_LE(std::abs(left - right), 1) << "centred";

  std::vector<bool> letterCell(kBannerCells, false);
  for (const PlacedLetter& letter : placed) {
    if (letter.name == ' ') continue;
    int top = 32, bottom = -1;
    for (int cell = letter.cell; cell < letter.cell + letter.cells; ++cell) {
      letterCell[cell] = true;
      for (int row = 0; row < 2; ++row) {
        const GlyphBitmap bitmap = FontBitmap(video, CodeAt(lines[row], cell));
        for (int line = 0; line < kScanLines; ++line) {
          if (bitmap[line] == 0) continue;
          top = std::min(top, row * kScanLines + line);
          bottom = std::max(bottom, row * kScanLines + line);
        }
      }
    }
    // Capitals, digits and letters with ascenders or dots start on scan line
    // 4 of the upper row, the lower-case body on its line 12; all stand on
    // line 10 of the lower row.
    const bool tall = !std::islower(static_cast<unsigned char>(letter.name)) ||
                      std::string_view("bdfhijklt").find(letter.name) != std::string_view::npos;
    if (letter.name != '.') {
      EXPECT_EQ(top, tall ? 4 : 12) << letter.name;
    }
    EXPECT_EQ(bottom, kScanLines + 10) << letter.name;
  }
  for (int row = 0; row < 2; ++row) {
    for (int cell = 0; cell < kBannerCells; ++cell) {
      const std::uint8_t code = CodeAt(lines[row], cell);
      if (!letterCell[cell]) {
        EXPECT_EQ(code, ' ') << "cell " << cell << " is no letter's";
      }
      const GlyphBitmap bitmap = FontBitmap(video, code);
      if (code == ' ' || bitmap == GlyphBitmap{}) {
        EXPECT_EQ(code, ' ') << "an empty cell is a blank";
        continue;
      }
      EXPECT_TRUE(IsJoiningCode(code) || IsSeparateCode(code)) << std::hex << +code;
      const int emptyFirst = row == 0 ? 0 : 11, emptyEnd = row == 0 ? 4 : 16;
      for (int line = emptyFirst; line < emptyEnd; ++line)
        EXPECT_EQ(bitmap[line], 0) << "code " << std::hex << +code << " scan line " << line;
    }
  }
}

TEST(Banner, UpperAndLowerRowsShareNoCode) {
  std::set<std::uint8_t> upper, lower;
  for (int cell = 0; cell < kBannerCells; ++cell) {
    if (kBannerLines[0][cell] != ' ') upper.insert(CodeAt(kBannerLines[0], cell));
    if (kBannerLines[1][cell] != ' ') lower.insert(CodeAt(kBannerLines[1], cell));
  }
  for (std::uint8_t code : upper) EXPECT_EQ(lower.count(code), 0u) << std::hex << +code;
  auto run = RunScript("");
  for (const std::set<std::uint8_t>& row : {upper, lower})
    for (std::uint8_t code : row)
      EXPECT_TRUE(run->screen().userGlyphs[code]) << "code " << std::hex << +code << " is loaded";
}

// A stroke that runs on from a letter's left cell into its right cell needs
// the VGA's copied ninth column there, and nowhere else may a ninth column
// show a dot.
TEST(Banner, StrokesCrossingIntoTheRightCellHaveTheNinthColumnCodes) {
  auto run = RunScript("");
  const platform::VideoState& video = run->screen();
  std::set<int> letterLeftCells;
  for (const PlacedLetter& letter : PlaceText(kBannerText))
    if (letter.cells == 2 && letter.name != ' ') letterLeftCells.insert(letter.cell);
  int crossings = 0;
  for (std::string_view line : kBannerLines) {
    for (int cell = 0; cell + 1 < kBannerCells; ++cell) {
      const std::uint8_t left = CodeAt(line, cell), right = CodeAt(line, cell + 1);
      const GlyphBitmap leftBitmap = FontBitmap(video, left);
      const GlyphBitmap rightBitmap = FontBitmap(video, right);
      bool crosses = false, lastColumnInked = false;
      for (int s = 0; s < kScanLines; ++s) {
        crosses = crosses || (Dot(leftBitmap, s, 7) && Dot(rightBitmap, s, 0));
        lastColumnInked = lastColumnInked || Dot(leftBitmap, s, 7);
      }
      if (crosses) {
        ++crossings;
        EXPECT_EQ(letterLeftCells.count(cell), 1u) << "letters touch at cell " << cell;
        EXPECT_TRUE(IsJoiningCode(left)) << "cell " << cell << " code " << std::hex << +left;
        EXPECT_TRUE(IsSeparateCode(right)) << "cell " << cell + 1 << " code " << std::hex << +right;
      } else if (lastColumnInked) {
        EXPECT_FALSE(HasNinthColumn(left)) << "cell " << cell << " code " << std::hex << +left;
      }
    }
  }
  EXPECT_GT(crossings, 0);
}

TEST(Banner, IdenticalPiecesShareACodeAndRepeatedLettersTheirCodes) {
  // Two codes of one banner line never draw the same piece.
  auto run = RunScript("");
  for (std::string_view line : kBannerLines) {
    const std::set<std::uint8_t> codes(line.begin(), line.end());
    for (std::uint8_t a : codes)
      for (std::uint8_t b : codes)
        if (a < b && a != ' ') {
          EXPECT_NE(FontBitmap(run->screen(), a), FontBitmap(run->screen(), b))
              << std::hex << +a << " and " << +b;
        }
  }

  constexpr std::string_view twice = "LOGARIX LOGARIX";
  constexpr Banner repeated = MakeBanner(kBannerLettering, twice);
  const std::vector<PlacedLetter> placed = PlaceText(twice);
  for (int row = 0; row < 2; ++row)
    for (std::size_t i = 0; i < 7; ++i)
      for (int part = 0; part < 2; ++part)
        EXPECT_EQ(repeated.lines[row][placed[i].cell + part],
                  repeated.lines[row][placed[i + 8].cell + part])
            << twice[i] << " row " << row;
  EXPECT_EQ(repeated.pieceCount, MakeBanner(kBannerLettering, "LOGARIX").pieceCount);
}

// All 19 codes with the ninth column carry pieces; the separate codes that
// the lettering leaves over stay blank and appear nowhere.
TEST(Banner, EveryPieceCodeIsUsedOrABlankSpare) {
  const std::string lines = kBannerLines[0] + kBannerLines[1];
  auto run = RunScript("");
  int spare = 0;
  for (int code = 0x82; code <= 0xDE; ++code) {
    if (!IsJoiningCode(code) && !IsSeparateCode(code)) continue;
    const bool used = lines.find(static_cast<char>(code)) != std::string::npos;
    if (used) continue;
    ++spare;
    EXPECT_TRUE(IsSeparateCode(code)) << std::hex << code;
    EXPECT_EQ(FontBitmap(run->screen(), static_cast<std::uint8_t>(code)), GlyphBitmap{});
  }
  const std::set<std::uint8_t> used(lines.begin(), lines.end());
  EXPECT_EQ(used.size() - used.count(' ') + spare, 52u);
}

TEST(Banner, LoadedFontDrawsTheLettering) {
  auto run = RunScript("");
  std::vector<std::string> expected(32, std::string(8 * kBannerCells, '.'));
  for (const PlacedLetter& letter : PlaceText(kBannerText)) {
    if (letter.name == ' ') continue;
    const std::vector<std::string> drawing = DrawingOf(letter.name);
    ASSERT_EQ(drawing.size(), 32u) << letter.name;
    for (int line = 0; line < 32; ++line)
      expected[line].replace(8 * letter.cell, drawing[line].size(), drawing[line]);
  }
  std::string expectedPicture;
  for (const std::string& line : expected) expectedPicture += line + '\n';

  const std::string shown = BannerPicture(run->screen(), true);
  if (std::getenv("LOGARIX_SHOW_BANNER")) std::cout << shown;
  EXPECT_EQ(BannerPicture(run->screen(), false), expectedPicture) << "The banner as shown:\n"
                                                                  << shown;
}

// Row 1-based of the text dump, as the terminal would show it.
std::string DumpRow(const platform::VideoState& video, int row) {
  const std::string dump = platform::DumpText(video, kSextants);
  std::size_t start = 0;
  for (int r = 1; r < row; ++r) start = dump.find('\n', start) + 1;
  return dump.substr(start, dump.find('\n', start) - start);
}

// The terminal shows each piece as a sextant: two columns of four dots, the
// inked scan lines in three bands. Read back as a picture, rows 1 and 2 of
// the text dump must still spell the title.
TEST(Banner, TerminalSextantsSpellTheTitle) {
  const std::string expected =
      "#....##..##..##.###..##.#..#..#..#.............#.............#.....##.\n"
      "#...#..##..##..##..#.#..#..#..#..#..........................##....#..#\n"
      "#...#..##...#..####..#...##...#..#.##.###..##..#...##.####...#....#..#\n"
      "#...#..##.#######.#..#...##....##.#####...##...#..#..##..#...#....#..#\n"
      "#...#..##..##..##..#.#..#..#...##.#...#.....##.#..#..##..#...#....#..#\n"
      "####.##..##.#..##..#.##.#..#...##..##.#....##..##..##.#..#...##.#..##.\n";
  auto run = RunScript("");
  const std::vector<PlacedLetter> placed = PlaceText(kBannerText);
  const int first = kBannerColumn + placed.front().cell;
  const int cells = placed.back().cell + placed.back().cells - placed.front().cell;
  std::string shown;
  for (int band = 0; band < 6; ++band) {
    for (int cell = 0; cell < cells; ++cell) {
      const char32_t c = platform::ShownCharacter(
          run->screen(), run->charAt(first + cell, 1 + band / 3), kNoCell, kSextants);
      unsigned pattern = 0;
      if (c == U'\u2588') {
        pattern = 0b111111;
      } else if (c == U'\u258C') {
        pattern = 0b010101;
      } else if (c == U'\u2590') {
        pattern = 0b101010;
      } else if (c >= 0x1FB00 && c <= 0x1FB3B) {
        pattern = c - 0x1FB00 + 1;
        if (pattern >= 0b010101) ++pattern;
        if (pattern >= 0b101010) ++pattern;
      } else {
        EXPECT_EQ(c, U' ') << "cell " << cell;
      }
      for (int column = 0; column < 2; ++column)
        shown += (pattern >> (2 * (band % 3) + column)) & 1 ? '#' : '.';
    }
    shown += '\n';
  }
  const std::string dump = platform::DumpText(run->screen(), kSextants);
  EXPECT_EQ(shown, expected) << "Rows 1 and 2 of the dump:\n"
                             << dump.substr(0, dump.find('\n', dump.find('\n') + 1));

  // The banner's 44 cells as the dump gives them, character for character.
  const std::string dumpCells[2] = {
      "    ▌ 🬔🬧🬔🬈🬔🬧🬴🬗▐🬀🬣🬘 ▌▐🬞🬏🬭🬏🬞🬏🬠 "
      "🬞🬏🬭🬭 🬫  🬔🬧     ",
      "    🬲🬭🬣🬘🬣🬙🬕🬨▌🬧▐🬏🬔🬧 ▐▌🬥🬒▌ "
      "🬡🬚▐🬏🬣🬘▌▐ "
      "▐🬏🬏🬣🬘     ",
  };
  for (int row = 0; row < 2; ++row)
    EXPECT_EQ(DumpRow(run->screen(), row + 1),
              std::string(kBannerColumn - 1, ' ') + dumpCells[row] + std::string(19, ' '))
        << "row " << row + 1;
}

TEST(GlyphStandIns, RedefinedCodesShowTheirStandInsAndOthersTheCodePage) {
  auto run = RunScript("");
  platform::VideoState video = run->screen();
  const std::uint8_t codes[] = {0xC1, 0xC7, 0x18, 0x19, 0xC2, 0xA4, 0xA3, 0xB3};
  for (std::size_t i = 0; i < std::size(codes); ++i)
    video.page[platform::CellOffset(static_cast<int>(i), 20)] = codes[i];
  EXPECT_EQ(DumpRow(video, 21).substr(0, std::string_view("◀─↑↓─▶⏨│").size()), "◀─↑↓─▶⏨│");
}

TEST(GlyphStandIns, MenuKeyLineShowsLongArrowsAndTheFormASubscriptTen) {
  auto menu = RunScript("");
  EXPECT_EQ(menu->bytes(38, 12, 6), "\xC1\xC7\x18\x19\xC2\xA4");
  EXPECT_NE(DumpRow(menu->screen(), 12).find("or  ◀─↑↓─▶ <Enter>"), std::string::npos)
      << DumpRow(menu->screen(), 12);

  auto form = RunScript("1");
  int labelRow = 0;
  for (int row = 1; row <= 25; ++row)
    if (form->rowBytes(row).find(".. 20*Log\xA3 ratio") != std::string::npos) labelRow = row;
  ASSERT_NE(labelRow, 0) << "the label of conversion 1, field 2";
  EXPECT_NE(DumpRow(form->screen(), labelRow).find(".. 20*Log⏨ ratio"), std::string::npos)
      << DumpRow(form->screen(), labelRow);
}

TEST(GlyphStandIns, BannerPiecesBecomeSextantsOfTheirInkedLines) {
  const std::uint8_t upper = 0x82, lower = 0xDA;  // pieces of the upper and the lower line
  auto lines = [](int first, int end, std::uint8_t dots) {
    GlyphBitmap bitmap{};
    for (int line = first; line < end; ++line) bitmap[line] = dots;
    return bitmap;
  };
  const struct {
    std::uint8_t code;
    GlyphBitmap bitmap;
    char32_t standIn;
  } cases[] = {
      {upper, lines(4, 16, 0xFF), U'\u2588'},     {upper, lines(4, 16, 0xF0), U'\u258C'},
      {upper, lines(4, 16, 0x0F), U'\u2590'},     {upper, lines(4, 8, 0xF0), U'\U0001FB00'},
      {upper, lines(4, 8, 0x0F), U'\U0001FB01'},  {upper, lines(12, 16, 0x0F), U'\U0001FB1E'},
      {upper, lines(0, 4, 0xFF), U' '},           {lower, lines(0, 4, 0xFF), U'\U0001FB02'},
      {lower, lines(8, 11, 0xF0), U'\U0001FB0F'}, {lower, lines(4, 11, 0x0F), U'\U0001FB26'},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GlyphStandIn(GlyphSet::Sextants, c.code, c.bitmap.data(), kNoCell), c.standIn)
        << std::hex << +c.code << " " << std::hex << static_cast<unsigned>(c.standIn);
}

}  // namespace
}  // namespace logarix::screen
