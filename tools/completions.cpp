// Writes the bash and zsh completions of logarix(1) from the option table,
// at build time: the options, the values each takes, which go together (an
// option is offered only with those of its modes), the conversions for
// --calc and the fields of each.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/joined.h"
#include "cli/manual.h"
#include "cli/options.h"
#include "conversions/catalogue.h"
#include "conversions/form_state.h"

namespace {

using logarix::cli::IsPrinting;
using logarix::cli::Joined;
using logarix::cli::Option;
using logarix::cli::Options;
using logarix::cli::SelectedMode;
using logarix::cli::Value;

constexpr int kConversions = logarix::conversions::kConversionCount;
constexpr int kColours = 16;  // the colour arguments BG and MENU: 0 to 15

// Appends a word to a list of them.
void Add(std::string& list, std::string_view separator, std::string_view word) {
  if (!list.empty()) list += separator;
  list += word;
}

bool Printing(const Option& option) {
  return option.selects && IsPrinting(SelectedMode(option));
}

// Two options go together when a mode takes both; help and the version go
// with anything.
bool GoTogether(const Option& a, const Option& b) {
  return Printing(a) || Printing(b) || (a.modes & b.modes) != 0;
}

std::string Names(const Option& option) {
  std::string names(option.name);
  if (!option.alias.empty()) names += Joined({" ", option.alias});
  return names;
}

// A help line as a menu shows it: plain, in lower case from its start, no
// full stop, no-break spaces as blanks.
std::string MenuText(std::string_view manualText) {
  std::string text = logarix::cli::Plain(manualText);
  logarix::cli::LowerFirstWord(text);
  if (!text.empty() && text.back() == '.') text.pop_back();
  std::string out;
  logarix::cli::AppendWithBlanks(out, text);
  return out;
}

std::string NumbersTo(int last, int first = 1) {
  std::string words;
  for (int n = first; n <= last; ++n) Add(words, " ", std::to_string(n));
  return words;
}

// The names of each conversion --calc takes: its number, and its menu key
// in either case where that differs.
std::vector<std::string> ConversionNames(int conversion) {
  std::vector<std::string> names = {std::to_string(conversion)};
  const char key = logarix::cli::MenuKey(conversion);
  if (conversion > 9) {
    names.emplace_back(1, key);
    names.emplace_back(1, static_cast<char>(key - 'A' + 'a'));
  }
  return names;
}

// The conversions whose field 3 is a computed result, as a shell pattern:
// "7 | 10 | 11 | 12 | A | a | ...".
std::string TwoFieldConversions(std::string_view separator) {
  std::string pattern;
  for (int conversion = 1; conversion <= kConversions; ++conversion) {
    if (logarix::conversions::LastEditableRowOf(conversion) != logarix::conversions::kLastFieldRow)
      for (const std::string& name : ConversionNames(conversion)) Add(pattern, separator, name);
  }
  return pattern;
}

std::string AllConversionWords() {
  std::string words = NumbersTo(kConversions);
  for (int conversion = 10; conversion <= kConversions; ++conversion)
    words += std::string(" ") + logarix::cli::MenuKey(conversion);
  return words + " -";
}

// The words a completion offers for an option's value, for bash's compgen.
std::string BashValues(const Option& option) {
  switch (option.value) {
    case Value::Choice:
      return "-W '" + logarix::cli::ChoicesJoined(option, " ") + "'";
    case Value::Number:
      return "-W '" + NumbersTo(option.largest) + "'";
    case Value::File:
      return "-f";
    case Value::Conversion:
      return "-W '" + AllConversionWords() + "'";
    default:
      return "";
  }
}

std::string Bash() {
  std::string valued, freeText, cases, all;
  for (const Option& option : Options()) {
    Add(all, " ", Names(option));
    if (option.value == Value::Text) Add(freeText, " | ", option.name);
    if (const std::string values = BashValues(option); !values.empty()) {
      Add(valued, " | ", option.name);
      cases += "        " + std::string(option.name) + ") compgen " + values + " -- \"$2\" ;;\n";
    }
  }
  // By the options of each mode that selects one: those that go with them.
  std::string modeCases;
  for (const Option& selector : Options()) {
    if (!selector.selects || Printing(selector)) continue;
    std::string given, together;
    for (const Option& option : Options()) {
      if (!option.selects && option.modes == selector.modes)
        given += " | " + std::string(option.name);
      if (GoTogether(selector, option) && !Printing(option)) Add(together, " ", Names(option));
    }
    for (const Option& option : Options())
      if (Printing(option)) together += Joined({" ", Names(option)});
    modeCases +=
        "            " + std::string(selector.name) + given + ") options='" + together + "' ;;\n";
  }

  return "# bash completion for logarix(1), made from its option table.\n"
         "\n"
         "# The values an option takes that start with $2; nothing for free text.\n"
         "_logarix_values() {\n"
         "    case $1 in\n" +
         cases +
         "    esac\n"
         "}\n"
         "\n"
         "# The options that go with those given before the word completed.\n"
         "_logarix_options() {\n"
         "    local i options='" +
         all +
         "'\n"
         "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
         "        case ${COMP_WORDS[i]%%=*} in\n" +
         modeCases +
         "        esac\n"
         "    done\n"
         "    echo \"$options\"\n"
         "}\n"
         "\n"
         "_logarix() {\n"
         "    local cur=${COMP_WORDS[COMP_CWORD]} prev= afterEquals=\n"
         "    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
         "    # Where '=' breaks words, --option=value arrives as three words.\n"
         "    if [[ $prev == = ]] && ((COMP_CWORD > 1)); then\n"
         "        prev=${COMP_WORDS[COMP_CWORD - 2]} afterEquals=1\n"
         "    elif [[ $cur == = ]]; then\n"
         "        cur= afterEquals=1\n"
         "    elif [[ $cur == --*=* ]]; then\n"
         "        local option=${cur%%=*}\n"
         "        COMPREPLY=($(_logarix_values \"$option\" \"${cur#*=}\" | sed "
         "\"s/^/$option=/\"))\n"
         "        return\n"
         "    fi\n"
         "\n"
         "    case $prev in\n"
         "        " +
         valued +
         ")\n"
         "            COMPREPLY=($(_logarix_values \"$prev\" \"$cur\"))\n"
         "            return ;;\n"
         "        " +
         freeText +
         ")\n"
         "            return ;;\n"
         "    esac\n"
         "\n"
         "    if [[ $cur == -* ]]; then\n"
         "        COMPREPLY=($(compgen -W \"$(_logarix_options)\" -- \"$cur\"))\n"
         "        return\n"
         "    fi\n"
         "\n"
         "    # After --calc N the words are FIELD=TEXT: fields 1 to 3, where field 3\n"
         "    # of some conversions is a result.\n"
         "    local i conversion=\n"
         "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
         "        case ${COMP_WORDS[i]} in\n"
         "            --calc) conversion=${COMP_WORDS[i + 1]}\n"
         "                [[ $conversion == = ]] && conversion=${COMP_WORDS[i + 2]} ;;\n"
         "            --calc=*) conversion=${COMP_WORDS[i]#--calc=} ;;\n"
         "        esac\n"
         "    done\n"
         "    if [[ -n $conversion ]]; then\n"
         "        [[ $conversion == - || -n $afterEquals || $cur == *=* ]] && return\n"
         "        local fields='1= 2= 3='\n"
         "        case $conversion in\n"
         "            " +
         TwoFieldConversions(" | ") +
         ") fields='1= 2=' ;;\n"
         "        esac\n"
         "        COMPREPLY=($(compgen -W \"$fields\" -- \"$cur\"))\n"
         "        compopt -o nospace 2>/dev/null\n"
         "        return\n"
         "    fi\n"
         "\n"
         "    # The colour arguments BG and MENU.\n"
         "    COMPREPLY=($(compgen -W '" +
         NumbersTo(kColours - 1, 0) +
         "' -- \"$cur\"))\n"
         "}\n"
         "complete -F _logarix logarix\n";
}

// A text inside single quotes, as zsh reads it.
std::string ZshQuoted(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else if (c == '[' || c == ']' || c == ':') {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  return out;
}

// What _arguments does with an option's value.
std::string ZshAction(const Option& option) {
  const std::string message = Joined({":", ZshQuoted(option.valueName), ":"});
  switch (option.value) {
    case Value::Choice:
      return message + "(" + logarix::cli::ChoicesJoined(option, " ") + ")";
    case Value::Number:
      return message + "(" + NumbersTo(option.largest) + ")";
    case Value::File:
      return message + "_files" +
             (option.files.empty() ? "" : " -g \"" + std::string(option.files) + "(-.)\"");
    case Value::Conversion:
      return message + "->conversion";
    case Value::Text:
      return message + " ";
    case Value::None:
      break;
  }
  return "";
}

std::string Zsh() {
  std::string conversions;
  for (int conversion = 1; conversion <= kConversions; ++conversion) {
    const std::string summary =
        MenuText(logarix::cli::kConversionSummaries[static_cast<std::size_t>(conversion - 1)]);
    conversions += "  '" + std::to_string(conversion) + ":" + ZshQuoted(summary) + "'\n";
  }
  for (int conversion = 10; conversion <= kConversions; ++conversion) {
    const std::string summary =
        MenuText(logarix::cli::kConversionSummaries[static_cast<std::size_t>(conversion - 1)]);
    conversions += std::string("  '") + logarix::cli::MenuKey(conversion) + ":" +
                   ZshQuoted(summary) + " (" + std::to_string(conversion) + ")'\n";
  }
  std::string specs;
  for (const Option& option : Options()) {
    const std::string text = ZshQuoted(MenuText(logarix::cli::OptionLine(option, option.forms[0])));
    if (Printing(option)) {
      specs += "  '(- *)'{" + std::string(option.alias) + "," + std::string(option.name) + "}'[" +
               text + "]' \\\n";
      continue;
    }
    if (option.value == Value::Conversion) {
      const std::string standardInput = ZshQuoted(MenuText(option.forms[1].help));
      conversions += "  '-:" + standardInput + "'\n";
    }
    std::string excluded;
    for (const Option& other : Options())
      if (!GoTogether(option, other)) Add(excluded, " ", Names(other));
    if (!excluded.empty()) excluded = "(" + excluded + ")";
    specs += "  '" + excluded + std::string(option.name) +
             (option.value == Value::None ? "" : "=") + "[" + text + "]" + ZshAction(option) +
             "' \\\n";
  }
  return "#compdef logarix\n"
         "# zsh completion for logarix(1), made from its option table.\n"
         "\n"
         "local -a conversions=(\n" +
         conversions +
         ")\n"
         "local curcontext=$curcontext state line ret=1\n"
         "typeset -A opt_args\n"
         "\n"
         "_arguments -s -C \\\n" +
         specs +
         "  '*: :->arguments' && ret=0\n"
         "\n"
         "case $state in\n"
         "  conversion)\n"
         "    _describe -t conversions conversion conversions && ret=0\n"
         "    ;;\n"
         "  arguments)\n"
         "    local conversion=${opt_args[--calc]}\n"
         "    if [[ -n $conversion && $conversion != - ]]; then\n"
         "      # FIELD=TEXT: fields 1 to 3; field 3 of some conversions is a result.\n"
         "      local -a fields=('1=:field 1' '2=:field 2' '3=:field 3')\n"
         "      [[ $conversion == (" +
         TwoFieldConversions("|") +
         ") ]] && fields=('1=:field 1' '2=:field 2')\n"
         "      if ! compset -P '[123]='; then\n"
         "        _describe -t fields field fields -S '' && ret=0\n"
         "      fi\n"
         "    elif [[ -z $conversion ]]; then\n"
         "      local -a colours=({0.." +
         std::to_string(kColours - 1) +
         "})\n"
         "      _describe -t colours 'colour index (BG, then MENU)' colours && ret=0\n"
         "    fi\n"
         "    ;;\n"
         "esac\n"
         "return ret\n";
}

bool Write(const char* path, const std::string& text) {
  std::FILE* f = std::fopen(path, "w");
  if (f && std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fclose(f) == 0)
    return true;
  std::perror(path);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: logarix_completions BASH_FILE ZSH_FILE\n");
    return 2;
  }
  return Write(argv[1], Bash()) && Write(argv[2], Zsh()) ? 0 : 1;
}
