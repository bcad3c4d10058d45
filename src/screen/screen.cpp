#include "screen/screen.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/keys.h"
#include "platform/machine.h"
#include "platform/program_end.h"

namespace logarix::screen {
namespace {

platform::VideoState& Video(const ScreenState& Screen) {
  return Screen.machine->video;
}

}  // namespace

void SetWindow(ScreenState& Screen, std::uint8_t left, std::uint8_t top, std::uint8_t right,
               std::uint8_t bottom) {
  Screen.TextWindow = {static_cast<std::uint8_t>(left - 1), static_cast<std::uint8_t>(top - 1),
                       static_cast<std::uint8_t>(right - 1), static_cast<std::uint8_t>(bottom - 1)};
}

void ClearWindow(const ScreenState& Screen) {
  // Like the BIOS scroll, the window is held to the screen.
  const WindowRect& w = Screen.TextWindow;
  const int right = w.Right < platform::kScreenColumns ? w.Right : platform::kScreenColumns - 1;
  const int bottom = w.Bottom < platform::kScreenRows ? w.Bottom : platform::kScreenRows - 1;
  if (w.Left > right) return;
  const int width = right - w.Left + 1;
  const std::uint64_t blanks = 0x0001000100010001ull * (Screen.TextAttr << 8 | ' ');
  auto& page = Video(Screen).page;
  for (int row = w.Top; row <= bottom; ++row) {
    std::uint8_t* cells = &page[platform::CellOffset(w.Left, row)];
    int i = 0;
    for (; i + 4 <= width; i += 4) std::memcpy(cells + 2 * i, &blanks, 8);
    for (; i < width; ++i) std::memcpy(cells + 2 * i, &blanks, 2);
  }
}

void MoveCursor(ScreenState& Screen, std::uint8_t column, std::uint8_t row) {
  Screen.CursorScreenColumn = static_cast<std::uint8_t>(Screen.TextWindow.Left + column - 1);
  Screen.CursorScreenRow = static_cast<std::uint8_t>(Screen.TextWindow.Top + row - 1);
  Video(Screen).cursor.column = Screen.CursorScreenColumn;
  Video(Screen).cursor.row = Screen.CursorScreenRow;
}

namespace {

// The page cell of a text's first character, the window's column and row
// made screen ones in 8 bits. No clipping at the window or the row: the cell
// index runs on, and only the end of the page stops a text.
std::size_t TextCellIndex(const ScreenState& Screen, std::uint8_t column, std::uint8_t row) {
  const auto screenColumn = static_cast<std::uint8_t>(Screen.TextWindow.Left + column - 1);
  const auto screenRow = static_cast<std::uint8_t>(Screen.TextWindow.Top + row - 1);
  return platform::CellIndex(screenColumn, screenRow);
}

// The cursor goes to a text's first cell and then to the cell after it;
// only the second move is seen, so it is made once, at the end.
void EndText(ScreenState& Screen, std::uint8_t column, std::uint8_t row, std::size_t length) {
  const auto end = static_cast<std::uint8_t>(column + length);
  Screen.TextEndColumn = end;
  MoveCursor(Screen, end, row);
}

}  // namespace

void PutText(ScreenState& Screen, std::uint8_t column, std::uint8_t row, std::string_view text) {
  constexpr std::size_t kCells = platform::kScreenCells;
  const std::size_t first = TextCellIndex(Screen, column, row);
  const std::size_t count =
      first >= kCells ? 0 : (text.size() < kCells - first ? text.size() : kCells - first);
  std::uint8_t* cells = Video(Screen).page.data() + 2 * first;
  const std::uint8_t attribute = Screen.TextAttr;
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen cells at a time: characters and attribute interleaved.
  const __m128i attributes = _mm_set1_epi8(static_cast<char>(attribute));
  for (; i + 16 <= count; i += 16) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + 2 * i),
                     _mm_unpacklo_epi8(chars, attributes));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + 2 * i + 16),
                     _mm_unpackhi_epi8(chars, attributes));
  }
#endif
  // Four cells at a time: the characters spread to every other byte, the
  // attribute in between.
  const std::uint64_t attributeBytes = 0x0100010001000100ull * attribute;
  for (; i + 4 <= count; i += 4) {
    std::uint32_t four;
    std::memcpy(&four, text.data() + i, 4);
    std::uint64_t word = four;
    word = (word | word << 16) & 0x0000FFFF0000FFFFull;
    word = (word | word << 8) & 0x00FF00FF00FF00FFull;
    word |= attributeBytes;
    std::memcpy(cells + 2 * i, &word, 8);
  }
  // The last cells, three at most, one by one: a loop here would be made
  // into one more vector loop, checks and all, for a typed character.
  const auto putCell = [&](std::size_t at) {
    cells[2 * at] = static_cast<std::uint8_t>(text[at]);
    cells[2 * at + 1] = attribute;
  };
  switch (count - i) {
    case 3:
      putCell(i + 2);
      [[fallthrough]];
    case 2:
      putCell(i + 1);
      [[fallthrough]];
    case 1:
      putCell(i);
      break;
    default:
      break;
  }
  EndText(Screen, column, row, text.size());
}

void PutChar(ScreenState& Screen, std::uint8_t column, std::uint8_t row, char ch) {
  const std::size_t cell = TextCellIndex(Screen, column, row);
  if (cell < platform::kScreenCells) {
    std::uint8_t* cells = Video(Screen).page.data() + 2 * cell;
    cells[0] = static_cast<std::uint8_t>(ch);
    cells[1] = Screen.TextAttr;
  }
  EndText(Screen, column, row, 1);
}

void SetCursorShape(const ScreenState& Screen, std::uint8_t startLine, std::uint8_t endLine) {
  Video(Screen).cursor.startLine = startLine;
  Video(Screen).cursor.endLine = endLine;
}

std::uint8_t ReadKey(ScreenState& Screen) {
  const platform::KeyStroke key = Screen.machine->readKey();
  Screen.LastScanCode = key.scanCode;
  if (platform::IsPointerEvent(key)) {
    Screen.PointerColumn = static_cast<std::uint8_t>(key.pointerColumn + 1);
    Screen.PointerRow = static_cast<std::uint8_t>(key.pointerRow + 1);
  }
  if (Screen.CheckBreak && platform::IsUserBreak(key))
    platform::EndProgram({platform::kExitUserBreak});
  return key.character;
}

void ReadFieldText(ScreenState& Screen, std::uint8_t start, std::uint8_t count, std::uint8_t row) {
  if (count > 25) count = 25;
  Screen.FieldText.length = count;
  if (count == 0) return;
  // The cells the BIOS would read one by one; the cursor is left on the last.
  constexpr int kCells = platform::kScreenCells;
  const auto screenRow = static_cast<std::uint8_t>(Screen.TextWindow.Top + row - 1);
  const int firstColumn = Screen.TextWindow.Left + start;
  const int first = platform::CellIndex(firstColumn, screenRow);
  const std::uint8_t* page = Video(Screen).page.data();
  char* chars = Screen.FieldText.chars.data();
  if (firstColumn + count <= 256 && first + count <= kCells) {
    platform::CopyCellCharacters(page + 2 * first, count, chars);
  } else {
    // Off the page: the column wraps in 8 bits and no cell reads as a blank.
    for (int i = 0; i < count; ++i) {
      const int cell = platform::CellIndex(static_cast<std::uint8_t>(firstColumn + i), screenRow);
      chars[i] = cell < kCells ? static_cast<char>(page[2 * cell]) : ' ';
    }
  }
  MoveCursor(Screen, static_cast<std::uint8_t>(start + count), row);
}

void SetPaletteColour(const ScreenState& Screen, std::uint8_t paletteRegister, std::uint8_t value,
                      std::uint8_t border) {
  Video(Screen).palette[paletteRegister & 0x0F] = value & 0x3F;
  Video(Screen).border = border & 0x3F;
}

void SetAttributes(const ScreenState& Screen, int firstCell, int count, std::uint8_t attribute) {
  constexpr int kCells = platform::kScreenCells;
  if (firstCell < 0 || firstCell >= kCells) return;
  if (count > kCells - firstCell) count = kCells - firstCell;
  std::uint8_t* cells = Video(Screen).page.data() + 2 * firstCell;
  // Four cells at a time: keep the character bytes, set the attribute bytes.
  constexpr std::uint64_t kCharacterBytes = 0x00FF00FF00FF00FFull;
  const std::uint64_t attributes = (kCharacterBytes << 8) & (0x0101010101010101ull * attribute);
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    std::uint64_t word;
    std::memcpy(&word, cells + 2 * i, 8);
    word = (word & kCharacterBytes) | attributes;
    std::memcpy(cells + 2 * i, &word, 8);
  }
  for (; i < count; ++i) cells[2 * i + 1] = attribute;
}

}  // namespace logarix::screen
