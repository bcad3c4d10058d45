// Writes the C++ source of the pixel frontends' ROM font: for each code of
// code page 437, the 8 x 16 glyph that GNU Unifont draws for its Unicode
// character, and Unifont's glyphs of the few characters beyond the code page
// that the page's keys are labelled with. Run at build time on the system's
// unifont.hex, so no copy of a vendor's ROM is involved.
//
//   make_rom_font UNIFONT_HEX OUTPUT_CPP

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "platform/cp437.h"

namespace {

constexpr int kGlyphLines = 16;
constexpr std::size_t kNarrowGlyphDigits = 2 * kGlyphLines;  // 8 dots a line

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// What PC keyboards print on keys that code page 437 has no character for.
constexpr char32_t kKeyCapCharacters[] = {
    U'\u232B',  // ⌫ Backspace
    U'\u2328',  // ⌨ the system's own keyboard
};

int Fail(const std::string& message) {
  std::fprintf(stderr, "make_rom_font: %s\n", message.c_str());
  return 1;
}

// Appends a line of the glyph's 16 scan lines as C++ bytes between the
// opening and the end given; returns why it cannot (Unifont has no 8-dot
// glyph for it), or an empty string.
std::string AppendGlyph(std::string& out, const std::string& opening, std::string digits,
                        const std::string& label, const std::string& end) {
  while (!digits.empty() && (digits.back() == '\r' || digits.back() == ' ')) digits.pop_back();
  if (digits.empty()) return "Unifont has no glyph for " + label;
  if (digits.size() != kNarrowGlyphDigits)
    return "Unifont's glyph for " + label + " is not 8 dots wide";
  std::string line = opening;
  for (int i = 0; i < kGlyphLines; ++i) {
    const int high = HexDigit(digits[2 * i]), low = HexDigit(digits[2 * i + 1]);
    if (high < 0 || low < 0) return "bad hex digits for " + label;
    char byte[8];
    std::snprintf(byte, sizeof byte, " 0x%02X,", high * 16 + low);
    line += byte;
  }
  out += line + end + '\n';
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: make_rom_font UNIFONT_HEX OUTPUT_CPP");
  std::map<char32_t, std::string> wanted;
  for (char32_t c : logarix::platform::kCp437ToUnicode) wanted[c];
  for (char32_t c : kKeyCapCharacters) wanted[c];

  std::ifstream in(argv[1]);
  if (!in) return Fail(std::string("cannot read ") + argv[1]);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    char32_t c = 0;
    bool valid = colon > 0;
    for (std::size_t i = 0; i < colon && valid; ++i) {
      valid = HexDigit(line[i]) >= 0;
      c = c * 16 + static_cast<char32_t>(HexDigit(line[i]));
    }
    if (!valid) continue;
    if (auto it = wanted.find(c); it != wanted.end()) it->second = line.substr(colon + 1);
  }

  std::string out =
      "// Made at build time by make_rom_font from GNU Unifont: the 8 x 16 glyph\n"
      "// of each code page 437 character, and of the characters beyond it on\n"
      "// the page's keys.\n"
      "#include \"frontends/pixels/rom_font.h\"\n\n"
      "namespace logarix::pixels {\n\n"
      "// clang-format off\n"
      "const FontBitmaps kRomFont = {\n";
  for (int code = 0; code < 256; ++code) {
    const char32_t c = logarix::platform::kCp437ToUnicode[code];
    char label[32], comment[8];
    std::snprintf(label, sizeof label, "U+%04X (code %02Xh)", static_cast<unsigned>(c), code);
    std::snprintf(comment, sizeof comment, "%02Xh", code);
    if (const std::string failure =
            AppendGlyph(out, "   ", wanted[c], label, std::string("  // ") + comment);
        !failure.empty())
      return Fail(failure);
  }
  // The count written out: a list that differs from the header's fails to
  // compile instead of leaving glyphs blank.
  out += "};\n\nconst std::array<KeyCapGlyph, " + std::to_string(std::size(kKeyCapCharacters)) +
         "> kKeyCapGlyphs = {{\n";
  for (char32_t c : kKeyCapCharacters) {
    char label[16];
    std::snprintf(label, sizeof label, "U+%04X", static_cast<unsigned>(c));
    char opening[24];
    std::snprintf(opening, sizeof opening, "    {0x%04X, {", static_cast<unsigned>(c));
    if (const std::string failure =
            AppendGlyph(out, opening, wanted[c], label, std::string("}},  // ") + label);
        !failure.empty())
      return Fail(failure);
  }
  out += "}};\n// clang-format on\n\n}  // namespace logarix::pixels\n";

  const std::string temporary = std::string(argv[2]) + ".part";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return Fail(std::string("cannot write ") + temporary);
  const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  if (std::fclose(file) != 0 || !written || std::rename(temporary.c_str(), argv[2]) != 0) {
    std::remove(temporary.c_str());
    return Fail(std::string("cannot write ") + argv[2]);
  }
  return 0;
}
