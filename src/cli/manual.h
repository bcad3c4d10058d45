#pragma once
// The program's manual: one text from which both --help and the man page
// are made, so that the two cannot disagree. Its synopsis, its options and
// its list of conversions are made from the option table (cli/options.h).
//
// Texts mark *bold* (what is typed as it stands: the program's name, options,
// keys) and _italic_ (what the user replaces: BG, SCRIPT, FIELD); --help
// shows them plain. An underscore inside a name (LOGARIX_GLYPHS) is a mark of
// nothing. A no-break space (\u00a0) keeps words on one line.

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace logarix::cli {

inline constexpr std::string_view kProgramVersion = "1.0";
inline constexpr std::string_view kManualDate = "2026-12-24";

enum class Block {
  Section,     // tag: the man page's heading; text: the title in --help
  Subsection,  // tag: its heading
  Synopsis,    // text: one way to run the program
  Paragraph,   // text
  Item,        // tag: what is described (an option, a key, a status); text: the description
  Example,     // tag: a command line; text: what it shows; output: what it prints
};

struct ManualBlock {
  Block kind;
  std::string_view tag;
  std::string_view text;
  std::string_view output = {};  // Example only, exactly as printed
  bool manOnly = false;          // left out of --help
};

// The blocks in order; those made from the option table have their texts
// in `made`.
struct ManualText {
  std::vector<ManualBlock> blocks;
  std::deque<std::string> made;
};

ManualText Manual();

constexpr bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Whether text[i] opens or closes a bold or italic span.
constexpr bool IsMark(std::string_view text, std::size_t i) {
  if (text[i] == '*') return true;
  if (text[i] != '_') return false;
  return i == 0 || i + 1 == text.size() || !IsNameCharacter(text[i - 1]) ||
         !IsNameCharacter(text[i + 1]);
}

// Every *bold* and _italic_ span is closed.
constexpr bool MarksPaired(std::string_view text) {
  int bold = 0, italic = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bold += IsMark(text, i) && text[i] == '*';
    italic += IsMark(text, i) && text[i] == '_';
  }
  return bold % 2 == 0 && italic % 2 == 0;
}

// The text without its bold and italic marks.
std::string Plain(std::string_view text);

inline constexpr std::string_view kNoBreakSpace = "\u00a0";

// Appends text with each no-break space as a blank, for what shows words
// apart but has no use for the space's meaning.
void AppendWithBlanks(std::string& out, std::string_view text);

// A sentence that goes on after other words: "The DOS version" as "the DOS
// version". A first word in capitals (VGA) is a name and stays.
void LowerFirstWord(std::string& text);

struct Option;
struct OptionForm;

// "*--png* _FILE_", "*-h*, *--help*": an option as the manual names it.
std::string OptionTag(const Option& option, const OptionForm& form);
// Its help line, after "With *--keys*: " for an option of one mode.
std::string OptionLine(const Option& option, const OptionForm& form);
// The help line with the details.
std::string OptionHelp(const Option& option, const OptionForm& form);

}  // namespace logarix::cli
