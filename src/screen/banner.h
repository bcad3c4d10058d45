#pragma once
// The title banner derived from its lettering (banner_art.h) at compile time:
// the two 44-cell lines and the glyph piece behind every code they use.
// Upper and lower pieces never share a code; identical pieces of one row do,
// so a repeated letter repeats its codes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "screen/banner_art.h"

namespace logarix::screen {

inline constexpr int kBannerCells = 44;
// Where start-up writes the banner's two lines: screen column 18 of rows 1
// and 2.
inline constexpr std::uint8_t kBannerColumn = 18, kBannerRow = 1;
inline constexpr int kScanLines = 16;
using GlyphBitmap = std::array<std::uint8_t, kScanLines>;

// The scan lines the lettering inks: from line 4 of the upper row to line 10
// of the lower row.
inline constexpr int kUpperInkFirst = 4;
inline constexpr int kLowerInkLast = 10;

// The VGA copies a cell's eighth dot column into the ninth only for codes
// C0h-DFh. The left cell of a letter whose strokes run on into its right cell
// therefore takes a joining code; every other piece takes a separate code,
// which keeps the blank ninth column between letters.
inline constexpr std::array<std::uint8_t, 19> kJoiningPieceCodes = {
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9,
    0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xC3, 0xC4, 0xC5, 0xC6};
inline constexpr std::array<std::uint8_t, 33> kSeparatePieceCodes = {
    0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C,
    0x8D, 0x8E, 0x8F, 0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97,
    0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 0xA0, 0xA1, 0xA2};

struct BannerPiece {
  std::uint8_t code = 0;
  int row = 0;           // 0 the upper banner line, 1 the lower
  bool joining = false;  // the left cell of strokes that run on into the right cell
  GlyphBitmap bitmap{};
};

struct Banner {
  std::array<std::array<char, kBannerCells>, 2> lines{};
  std::array<BannerPiece, kJoiningPieceCodes.size() + kSeparatePieceCodes.size()> pieces{};
  int pieceCount = 0;
};

namespace banner_detail {

inline constexpr std::size_t kMaxSheetLines = 256;
inline constexpr int kBandLines = 2 * kScanLines;

struct Sheet {
  std::array<std::string_view, kMaxSheetLines> lines{};
  std::size_t lineCount = 0;
};

// Where a letter is drawn: the sheet line of its scan line 0, its first
// column and its width in cells.
struct Letter {
  std::size_t firstLine = 0;
  std::size_t column = 0;
  int cells = 0;
};

// One cell of a banner line before codes are given.
struct PlacedPiece {
  GlyphBitmap bitmap{};
  bool joining = false;
};

// Stops the compilation; the failed check's text shows in the compiler's
// evaluation notes.
constexpr void Require(bool condition, const char* failure) {
  if (!condition) throw failure;
}

constexpr Sheet SplitLines(std::string_view text) {
  Sheet sheet;
  if (!text.empty() && text.front() == '\n') text.remove_prefix(1);
  while (!text.empty()) {
    Require(sheet.lineCount < kMaxSheetLines, "the lettering has too many lines");
    const std::size_t end = text.find('\n');
    sheet.lines[sheet.lineCount++] = text.substr(0, end);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return sheet;
}

constexpr void CheckDrawing(const Sheet& sheet, const Letter& letter) {
  const std::size_t width = 8 * static_cast<std::size_t>(letter.cells);
  Require(letter.firstLine + kBandLines <= sheet.lineCount, "a band is not 32 lines high");
  for (int line = 0; line < kBandLines; ++line) {
    const std::string_view art = sheet.lines[letter.firstLine + line];
    Require(art.size() >= letter.column + width, "a letter's lines differ in length");
    for (std::size_t dot = 0; dot < width; ++dot) {
      const char c = art[letter.column + dot];
      Require(c == '#' || c == '.', "a letter is drawn with other than '#' and '.'");
    }
    Require(art.size() == letter.column + width || art[letter.column + width] == ' ',
            "a letter's lines differ in length");
  }
  const std::size_t after = letter.firstLine + kBandLines;
  Require(after == sheet.lineCount || sheet.lines[after].empty(), "a band is not 32 lines high");
}

// A header line is the first line or one after an empty line; a letter's
// drawing starts under its name and runs up to the next space.
constexpr Letter FindLetter(const Sheet& sheet, char name) {
  for (std::size_t header = 0; header + 1 < sheet.lineCount; ++header) {
    if (header > 0 && !sheet.lines[header - 1].empty()) continue;
    const std::size_t column = sheet.lines[header].find(name);
    if (column == std::string_view::npos) continue;
    const std::string_view top = sheet.lines[header + 1];
    std::size_t width = 0;
    while (column + width < top.size() && top[column + width] != ' ') ++width;
    Require(width == 8 || width == 16, "a letter is not one or two cells wide");
    const Letter letter{header + 1, column, static_cast<int>(width / 8)};
    CheckDrawing(sheet, letter);
    return letter;
  }
  Require(false, "a letter of the banner text is not drawn");
  return {};
}

constexpr GlyphBitmap CellBitmap(const Sheet& sheet, const Letter& letter, int cell, int row) {
  GlyphBitmap bitmap{};
  for (int line = 0; line < kScanLines; ++line) {
    const std::string_view art = sheet.lines[letter.firstLine + row * kScanLines + line];
    for (int dot = 0; dot < 8; ++dot)
      if (art[letter.column + cell * 8 + dot] == '#') bitmap[line] |= 0x80 >> dot;
  }
  return bitmap;
}

// A stroke runs from one cell into the next when a scan line has the left
// cell's last dot and the right cell's first.
constexpr bool StrokeJoins(const GlyphBitmap& left, const GlyphBitmap& right) {
  for (int line = 0; line < kScanLines; ++line)
    if ((left[line] & 0x01) && (right[line] & 0x80)) return true;
  return false;
}

constexpr bool IsBlank(const GlyphBitmap& bitmap) {
  for (std::uint8_t b : bitmap)
    if (b) return false;
  return true;
}

}  // namespace banner_detail

// Lays the text out centred in the two lines, cuts every letter into its
// cells and gives each distinct piece of a row the next free code of its
// kind, in the order the pieces first occur.
constexpr Banner MakeBanner(std::string_view lettering, std::string_view text) {
  using namespace banner_detail;
  const Sheet sheet = SplitLines(lettering);
  int width = 0;
  for (char c : text) width += c == ' ' ? 1 : FindLetter(sheet, c).cells;
  Require(width <= kBannerCells, "the banner text is wider than its lines");

  std::array<std::array<PlacedPiece, kBannerCells>, 2> placed{};
  int cell = (kBannerCells - width) / 2;
  for (char c : text) {
    if (c == ' ') {
      ++cell;
      continue;
    }
    const Letter letter = FindLetter(sheet, c);
    for (int row = 0; row < 2; ++row) {
      for (int part = 0; part < letter.cells; ++part)
        placed[row][cell + part].bitmap = CellBitmap(sheet, letter, part, row);
      if (letter.cells == 2)
        placed[row][cell].joining =
            StrokeJoins(placed[row][cell].bitmap, placed[row][cell + 1].bitmap);
    }
    cell += letter.cells;
  }

  Banner banner;
  std::size_t joiningUsed = 0, separateUsed = 0;
  for (int row = 0; row < 2; ++row) {
    for (int i = 0; i < kBannerCells; ++i) {
      const PlacedPiece& p = placed[row][i];
      if (IsBlank(p.bitmap)) {
        banner.lines[row][i] = ' ';
        continue;
      }
      BannerPiece* piece = nullptr;
      for (int k = 0; k < banner.pieceCount; ++k)
        if (banner.pieces[k].row == row && banner.pieces[k].bitmap == p.bitmap)
          piece = &banner.pieces[k];
      if (piece == nullptr) {
        piece = &banner.pieces[banner.pieceCount++];
        piece->row = row;
        piece->bitmap = p.bitmap;
        piece->joining = p.joining;
        if (p.joining) {
          Require(joiningUsed < kJoiningPieceCodes.size(),
                  "more joining pieces than codes C3h-C6h and D0h-DEh");
          piece->code = kJoiningPieceCodes[joiningUsed++];
        } else {
          Require(separateUsed < kSeparatePieceCodes.size(),
                  "more separate pieces than codes 82h-A2h");
          piece->code = kSeparatePieceCodes[separateUsed++];
        }
      }
      Require(piece->joining == p.joining,
              "one piece both joins its right neighbour and stands alone");
      banner.lines[row][i] = static_cast<char>(piece->code);
    }
  }
  return banner;
}

inline constexpr Banner kBanner = MakeBanner(kBannerLettering, kBannerText);

}  // namespace logarix::screen
