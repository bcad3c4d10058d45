// Writes the man page logarix(1) from the program's manual, at build time.
#include <cstdio>
#include <string>
#include <string_view>

#include "cli/manual.h"

namespace {

using logarix::cli::Block;
using logarix::cli::IsMark;
using logarix::cli::ManualBlock;

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// One UTF-8 character from text at i, as a code point; i moves past it.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  char32_t c = lead & (0x3F >> more);
  for (int k = 0; k < more && i < text.size(); ++k)
    c = c << 6 | (static_cast<unsigned char>(text[i++]) & 0x3F);
  return c;
}

// A character the formatter would not take as it stands, as a groff escape.
void AppendEscaped(std::string& out, char32_t c) {
  switch (c) {
    case U'\\':
      out += "\\e";
      return;
    case U'µ':
      out += "\\(mc";
      return;
    case U'Ω':
      out += "\\(*W";
      return;
    case U'\u00a0':
      out += "\\~";
      return;
    default:
      break;
  }
  if (c < 0x80) {
    out += static_cast<char>(c);
    return;
  }
  char name[16];
  std::snprintf(name, sizeof name, "\\[u%04X]", static_cast<unsigned>(c));
  out += name;
}

// A text line: marks become font changes, a dash between letters of the
// prose stays a hyphen, and any other is a minus sign, as typed in options,
// keys and negative numbers. literal: as typed in a terminal, with no marks
// (commands and their output).
std::string Roff(std::string_view text, bool literal = false) {
  std::string out;
  if (!text.empty() && (text[0] == '.' || text[0] == '\'')) out += "\\&";
  bool bold = false, italic = false;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (!literal && c == '*' && IsMark(text, i)) {
      bold = !bold;
      out += bold ? "\\fB" : "\\fR";
      ++i;
    } else if (!literal && c == '_' && IsMark(text, i)) {
      italic = !italic;
      out += italic ? "\\fI" : "\\fR";
      ++i;
    } else if (c == '-') {
      const bool hyphen = !literal && !bold && i > 0 && i + 1 < text.size() &&
                          IsLetter(text[i - 1]) && IsLetter(text[i + 1]);
      out += hyphen ? "-" : "\\-";
      ++i;
    } else if (literal && c == '\'') {
      out += "\\(aq";
      ++i;
    } else {
      AppendEscaped(out, NextCodePoint(text, i));
    }
  }
  return out;
}

std::string ManPage() {
  using logarix::cli::kManualDate;
  using logarix::cli::kProgramVersion;
  std::string out = ".TH LOGARIX 1 " + std::string(kManualDate) + " \"logarix " +
                    std::string(kProgramVersion) + "\" \"User Commands\"\n";
  bool afterHeading = false;  // a paragraph needs no break of its own there
  const logarix::cli::ManualText manual = logarix::cli::Manual();
  for (const ManualBlock& block : manual.blocks) {
    switch (block.kind) {
      case Block::Section:
        out += ".SH \"" + std::string(block.tag) + "\"\n";
        break;
      case Block::Subsection:
        out += ".SS \"" + std::string(block.tag) + "\"\n";
        break;
      case Block::Synopsis:
        out += Roff(block.text) + "\n.br\n";
        break;
      case Block::Paragraph:
        if (!afterHeading) out += ".PP\n";
        out += Roff(block.text) + "\n";
        break;
      case Block::Item:
        out += ".TP\n" + Roff(block.tag) + "\n" + Roff(block.text) + "\n";
        break;
      case Block::Example: {
        if (!afterHeading) out += ".PP\n";
        out += Roff(block.text) + ":\n.PP\n.RS 4\n.EX\n$ " + Roff(block.tag, true) + "\n";
        std::string_view output = block.output;
        while (!output.empty()) {
          const std::size_t end = output.find('\n');
          out += Roff(output.substr(0, end), true) + "\n";
          output = end == std::string_view::npos ? std::string_view() : output.substr(end + 1);
        }
        out += ".EE\n.RE\n";
        break;
      }
    }
    afterHeading = block.kind == Block::Section || block.kind == Block::Subsection;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: logarix_man_page OUTPUT\n");
    return 2;
  }
  std::FILE* f = std::fopen(argv[1], "w");
  const std::string page = ManPage();
  if (!f || std::fwrite(page.data(), 1, page.size(), f) != page.size() || std::fclose(f) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
