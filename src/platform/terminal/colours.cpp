#include "platform/terminal/colours.h"

namespace logarix::platform::terminal {
namespace {

// The 256-colour palette: a 6 x 6 x 6 cube from index 16, then 24 greys.
constexpr int kCubeFirst = 16;
constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};
constexpr int kGreyFirst = 232;
constexpr int kGreyCount = 24;

// The registers that give the 16 basic colours in the ANSI order (black,
// red, green, yellow, blue, magenta, cyan, white, then the bright ones).
constexpr std::uint8_t kBasicRegisters[16] = {0x00, 0x04, 0x02, 0x14, 0x01, 0x05, 0x03, 0x07,
                                              0x38, 0x3C, 0x3A, 0x3E, 0x39, 0x3D, 0x3B, 0x3F};

constexpr int kSgrForeground = 30, kSgrBackground = 40, kSgrBright = 60;

int Square(int x) {
  return x * x;
}

int Distance(Rgb a, int red, int green, int blue) {
  return Square(a.red - red) + Square(a.green - green) + Square(a.blue - blue);
}

TerminalColour Nearest256(Rgb c) {
  int best = 0;
  int bestDistance = 1 << 30;
  for (int r = 0; r < 6; ++r) {
    for (int g = 0; g < 6; ++g) {
      for (int b = 0; b < 6; ++b) {
        const int d = Distance(c, kCubeLevels[r], kCubeLevels[g], kCubeLevels[b]);
        if (d < bestDistance) {
          bestDistance = d;
          best = kCubeFirst + 36 * r + 6 * g + b;
        }
      }
    }
  }
  for (int k = 0; k < kGreyCount; ++k) {
    const int level = 8 + 10 * k;
    const int d = Distance(c, level, level, level);
    if (d < bestDistance) {
      bestDistance = d;
      best = kGreyFirst + k;
    }
  }
  return static_cast<TerminalColour>(best);
}

TerminalColour Nearest16(Rgb c) {
  int best = 0;
  int bestDistance = 1 << 30;
  for (int i = 0; i < 16; ++i) {
    const Rgb basic = RegisterRgb(kBasicRegisters[i]);
    const int d = Distance(c, basic.red, basic.green, basic.blue);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return static_cast<TerminalColour>(best);
}

}  // namespace

ColourDepth ChooseColourDepth(std::string_view term, std::string_view colorTerm) {
  if (colorTerm == "truecolor" || colorTerm == "24bit") return ColourDepth::Direct;
  if (term.find("256") != std::string_view::npos) return ColourDepth::Palette256;
  return ColourDepth::Basic16;
}

ColourTable MakeColourTable(ColourDepth depth) {
  ColourTable table{};
  for (int v = 0; v < 64; ++v) {
    const Rgb c = RegisterRgb(static_cast<std::uint8_t>(v));
    switch (depth) {
      case ColourDepth::Direct:
        table[v] = static_cast<TerminalColour>(c.red << 16 | c.green << 8 | c.blue);
        break;
      case ColourDepth::Palette256:
        table[v] = Nearest256(c);
        break;
      case ColourDepth::Basic16:
        table[v] = Nearest16(c);
        break;
    }
  }
  return table;
}

void AppendDecimal(std::string& out, unsigned value) {
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) out += digits[--n];
}

void AppendSgrColour(std::string& out, ColourDepth depth, bool background, TerminalColour colour) {
  switch (depth) {
    case ColourDepth::Direct:
      out += background ? "48;2;" : "38;2;";
      AppendDecimal(out, colour >> 16);
      out += ';';
      AppendDecimal(out, (colour >> 8) & 0xFF);
      out += ';';
      AppendDecimal(out, colour & 0xFF);
      break;
    case ColourDepth::Palette256:
      out += background ? "48;5;" : "38;5;";
      AppendDecimal(out, colour);
      break;
    case ColourDepth::Basic16:
      AppendDecimal(out, (background ? kSgrBackground : kSgrForeground) + colour % 8 +
                             (colour >= 8 ? kSgrBright : 0));
      break;
  }
}

}  // namespace logarix::platform::terminal
