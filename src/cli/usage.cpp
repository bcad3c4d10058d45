#include "cli/usage.h"

#include <string_view>

#include "cli/manual.h"

namespace logarix::cli {
namespace {

constexpr std::size_t kIndent = 2;
constexpr std::size_t kDescriptionColumn = 24;  // of an item's text beside its tag

// Columns on the terminal: UTF-8 continuation bytes take none.
std::size_t Columns(std::string_view text) {
  std::size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// Appends the words of text, filling lines up to the help's width; the first
// line goes on from column `from` (where its caller left off), the others
// start at column indent.
void Fill(std::string& out, std::string_view text, std::size_t from, std::size_t indent) {
  std::size_t column = from;
  bool lineEmpty = true;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    if (word.empty()) continue;
    const std::size_t width = Columns(word);
    if (!lineEmpty && column + 1 + width > kHelpWidth) {
      out += '\n';
      out.append(indent, ' ');
      column = indent;
      lineEmpty = true;
    }
    if (!lineEmpty) {
      out += ' ';
      ++column;
    }
    // A no-break space holds the word together and shows as a blank.
    AppendWithBlanks(out, word);
    column += width;
    lineEmpty = false;
  }
  out += '\n';
}

void AppendItem(std::string& out, std::string_view tag, std::string_view text, std::size_t indent) {
  const std::string plainTag = Plain(tag);
  out.append(indent, ' ');
  std::size_t column = indent + Columns(plainTag);
  if (column > kHelpWidth) {
    // A list of names too long for a line is filled like a text.
    Fill(out, plainTag, indent, indent);
    column = 0;
  } else {
    out += plainTag;
    if (column + 2 > kDescriptionColumn) {
      out += '\n';
      column = 0;
    }
  }
  out.append(kDescriptionColumn - column, ' ');
  Fill(out, Plain(text), kDescriptionColumn, kDescriptionColumn);
}

}  // namespace

std::string HelpText() {
  const ManualText manual = Manual();
  std::string out;
  std::size_t indent = kIndent;  // deeper inside a subsection
  Block last = Block::Section;
  for (const ManualBlock& block : manual.blocks) {
    if (block.manOnly) continue;
    // Paragraphs and subsections stand apart from what went before.
    const bool apart =
        block.kind == Block::Subsection ||
        (block.kind == Block::Paragraph && last != Block::Section && last != Block::Subsection);
    if (apart) out += '\n';
    last = block.kind;
    switch (block.kind) {
      case Block::Section:
        if (!out.empty()) out += '\n';
        out += block.text;
        out += ":\n";
        indent = kIndent;
        break;
      case Block::Subsection:
        out.append(kIndent, ' ');
        out += Plain(block.tag);
        out += ":\n";
        indent = 2 * kIndent;
        break;
      case Block::Synopsis:
        out.append(kIndent, ' ');
        out += Plain(block.text);
        out += '\n';
        break;
      case Block::Paragraph:
        out.append(indent, ' ');
        Fill(out, Plain(block.text), indent, indent);
        break;
      case Block::Item:
        AppendItem(out, block.tag, block.text, indent);
        break;
      case Block::Example:
        out.append(indent, ' ');
        Fill(out, Plain(block.text) + ":", indent, indent);
        out.append(2 * indent, ' ');
        out += block.tag;
        out += '\n';
        break;
    }
  }
  return out;
}

std::string UsageSummary() {
  const ManualText manual = Manual();
  std::string out = "Usage:\n";
  for (const ManualBlock& block : manual.blocks) {
    if (block.kind != Block::Synopsis) continue;
    out.append(kIndent, ' ');
    out += Plain(block.text);
    out += '\n';
  }
  out += "Try 'logarix --help' for more.\n";
  return out;
}

}  // namespace logarix::cli
