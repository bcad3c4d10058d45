#include "frontends/terminal/colours.h"

#include "frontends/terminal/terminal_identity.h"

namespace logarix::terminal {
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

// The ANSI entry of each VGA colour index: the same colour by name.
constexpr std::uint8_t kPaletteEntries[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// TERMs of terminals that take palette settings, by their first letters.
constexpr std::string_view kPaletteTerms[] = {"xterm",   "rxvt",  "vte",       "gnome",
                                              "konsole", "kitty", "alacritty", "wezterm",
                                              "foot",    "tmux",  "linux"};

constexpr char kOscPaletteReset[] = "\x1b]104\x1b\\";
constexpr char kLinuxPaletteReset[] = "\x1b]R";
constexpr char kHexDigits[] = "0123456789abcdef";

int Square(int x) {
  return x * x;
}

int Distance(platform::Rgb a, int red, int green, int blue) {
  return Square(a.red - red) + Square(a.green - green) + Square(a.blue - blue);
}

TerminalColour Nearest256(platform::Rgb c) {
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

// The nearest of the 16 colours but one (-1: none left out).
TerminalColour Nearest16(platform::Rgb c, int leftOut) {
  int best = 0;
  int bestDistance = 1 << 30;
  for (int i = 0; i < 16; ++i) {
    if (i == leftOut) continue;
    const platform::Rgb basic = platform::RegisterRgb(kBasicRegisters[i]);
    const int d = Distance(c, basic.red, basic.green, basic.blue);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return static_cast<TerminalColour>(best);
}

void AppendHex(std::string& out, std::uint8_t level) {
  out += kHexDigits[level >> 4];
  out += kHexDigits[level & 0x0F];
}

// rgb:RR/GG/BB, then ST.
void AppendRgbColour(std::string& out, platform::Rgb rgb) {
  out += "rgb:";
  AppendHex(out, rgb.red);
  out += '/';
  AppendHex(out, rgb.green);
  out += '/';
  AppendHex(out, rgb.blue);
  out += "\x1b\\";
}

}  // namespace

ColourDepth ChooseColourDepth(std::string_view term, std::string_view colorTerm, bool inTmux) {
  if (colorTerm == "truecolor" || colorTerm == "24bit") return ColourDepth::Direct;
  if (term.find("256") != std::string_view::npos) return ColourDepth::Palette256;
  // tmux may call itself screen; GNU screen passes no palette setting on.
  if (inTmux && term.starts_with("screen")) return ColourDepth::Programmed16;
  for (std::string_view known : kPaletteTerms)
    if (term.starts_with(known)) return ColourDepth::Programmed16;
  return ColourDepth::Basic16;
}

PaletteForm ChoosePaletteForm(std::string_view term) {
  return IsLinuxConsole(term) ? PaletteForm::LinuxConsole : PaletteForm::Osc4;
}

ColourTable MakeColourTable(ColourDepth depth) {
  ColourTable table{};
  for (int v = 0; v < 64; ++v) {
    const platform::Rgb c = platform::RegisterRgb(static_cast<std::uint8_t>(v));
    switch (depth) {
      case ColourDepth::Direct:
        table[v] = static_cast<TerminalColour>(c.red << 16 | c.green << 8 | c.blue);
        break;
      case ColourDepth::Palette256:
        table[v] = Nearest256(c);
        break;
      case ColourDepth::Basic16:
      case ColourDepth::Programmed16:
        table[v] = Nearest16(c, -1);
        break;
    }
  }
  return table;
}

ColourTable MakeNextNearestTable(ColourDepth depth) {
  ColourTable table = MakeColourTable(depth);
  if (depth != ColourDepth::Basic16) return table;
  for (int v = 0; v < 64; ++v)
    table[v] =
        Nearest16(platform::RegisterRgb(static_cast<std::uint8_t>(v)), static_cast<int>(table[v]));
  return table;
}

ColourPair PairColours(const ColourTable& colours, const ColourTable& nextNearest,
                       std::uint8_t foreground, std::uint8_t background) {
  ColourPair pair{colours[foreground & 0x3F], colours[background & 0x3F]};
  if (pair.foreground == pair.background && (foreground & 0x3F) != (background & 0x3F))
    pair.foreground = nextNearest[foreground & 0x3F];
  return pair;
}

TerminalColour PaletteEntry(int colourIndex) {
  return kPaletteEntries[colourIndex & 0x0F];
}

TerminalColour NearestPaletteEntry(const std::array<std::uint8_t, 16>& palette,
                                   std::uint8_t value) {
  return PaletteEntry(platform::NearestColourIndex(palette, value));
}

void AppendPaletteSetting(std::string& out, PaletteForm form, TerminalColour entry,
                          platform::Rgb rgb) {
  const auto hex = [&out](std::uint8_t level) { AppendHex(out, level); };
  if (form == PaletteForm::LinuxConsole) {
    out += "\x1b]P";
    out += kHexDigits[entry & 0x0F];
    hex(rgb.red);
    hex(rgb.green);
    hex(rgb.blue);
    return;
  }
  out += "\x1b]4;";
  AppendDecimal(out, entry);
  out += ';';
  AppendRgbColour(out, rgb);
}

void AppendCursorColour(std::string& out, platform::Rgb rgb) {
  out += "\x1b]12;";
  AppendRgbColour(out, rgb);
}

std::string_view PaletteReset(PaletteForm form) {
  return form == PaletteForm::LinuxConsole ? kLinuxPaletteReset : kOscPaletteReset;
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
    case ColourDepth::Programmed16:
      AppendDecimal(out, (background ? kSgrBackground : kSgrForeground) + colour % 8 +
                             (colour >= 8 ? kSgrBright : 0));
      break;
  }
}

}  // namespace logarix::terminal
