#include "cli/manual.h"

#include <span>

#include "cli/joined.h"
#include "cli/options.h"

namespace logarix::cli {
namespace {

using enum Block;
constexpr bool kManOnly = true;

constexpr ManualBlock kHead[] = {
    {Section, "NAME", "", {}, kManOnly},
    {Paragraph, "", "logarix - full-screen decibel calculator for radio amateurs", {}, kManOnly},

    {Section, "SYNOPSIS", "Usage"},
};

constexpr ManualBlock kDescription[] = {
    {Section, "DESCRIPTION", "Description"},
    {Paragraph, "",
     "*logarix* is a decibel calculator for radio amateurs with the look and keys of the DOS "
     "program it was designed as: an 80\u00a0x\u00a025 colour text screen, a menu of twelve "
     "conversions, "
     "forms whose fields you overtype, and a help text you can page through and save."},
    {Paragraph,
     "",
     "It converts between voltage and power ratios, dB and nepers, watts and dBm or dBW, volts "
     "across an impedance, dB mV in 75 Ω, VSWR, reflection coefficient, return loss and "
     "mismatch loss, line loss under mismatch, noise figure, factor and temperature, the "
     "cascaded noise figure of two stages, free-space path loss, and the gain of dishes and "
     "Yagis. Values are kept for the whole run.",
     {},
     kManOnly},
    {Paragraph, "",
     "Started without options it runs full-screen in the terminal, which needs "
     "80\u00a0x\u00a024 cells and colour (80\u00a0x\u00a025 shows the whole page, on 24 lines "
     "the empty one of the last two is left out); a larger one shows the screen centred. _BG_ and "
     "_MENU_ are the starting "
     "background and menu colours, each used only when it is a whole number from 0 to 15 "
     "(decimal, or $ and hexadecimal digits); anything else is ignored."},
    {Subsection, "Conversions", ""},
    {Paragraph, "",
     "Each is chosen in the menu, and named with *--calc*, by its number or its menu key:"},
};

constexpr ManualBlock kKeys[] = {
    {Section, "KEYS", "Keys"},
    {Subsection, "In the menu", ""},
    {Item, "*1*-*9*, *A*-*C*", "open the form of that conversion"},
    {Item, "*Up*, *Down*, *Left*, *Right*", "move the bar; *Enter* opens the form under it"},
    {Item, "*F1*", "show the help"},
    {Item, "*F9*, *F10*", "next and previous background colour"},
    {Item, "*F11*, *F12*", "next and previous menu colour"},
    {Item, "*Alt X*", "end the program"},
    {Subsection, "In a form", ""},
    {Item, "*0*-*9* *.* *,* *-* *E* blank",
     "typed over the field's text (inserted after *Ins*); after a value in field 1 of "
     "conversions 3 to 5 also a unit: *p* *n* *u* *m* *k* *M* with *W* or *V* (*u* or "
     "*µ* is micro)"},
    {Item, "*Home*, *End*, *Left*, *Right*", "move in the field"},
    {Item, "*Del*, *Backspace*", "delete a character"},
    {Item, "*Ins*", "switch between overtyping and inserting"},
    {Item, "*Enter*, *Up*, *Down*",
     "confirm the entry and, for *Up* and *Down*, move to the field above or below; an entry "
     "outside the field's limits only beeps, and the old value comes back"},
    {Item, "*F1*", "show the help"},
    {Item, "*Esc*", "back to the menu"},
    {Subsection, "In the help", ""},
    {Item, "*PgUp*, *PgDn*, *Up*, *Down*, *Space*", "page through it"},
    {Item, "*W*",
     "write it to the file *LOGARIX.DOC* in the current directory, in code page 437 with CR LF "
     "line ends"},
    {Item, "any other key", "close it"},
    {Subsection, "Anywhere", ""},
    {Item, "*Ctrl-C*", "end the program at once: the user-break screen, then status 255"},

    {Section, "OPTIONS", "Options"},
};

constexpr ManualBlock kCalculationsOn[] = {
    {Section, "CALCULATIONS", "Calculations"},
    {Paragraph, "",
     "_TEXT_ is what you would type into the form: digits, the point, commas, the minus sign, "
     "blanks and *E*, and in field 1 of conversions 3 to 5 a unit (*p* *n* *u* *m* *k* *M* "
     "with *W* or *V*; *u* or *µ* is micro). Commas separate thousands and may be typed "
     "anywhere, as the form takes them: 5,5 reads as 55. *--calc* prints the conversion's "
     "title, then per "
     "field its label, its "
     "limits, the text the form shows and the stored value in full precision, then the extra "
     "result where the conversion has one."},
    {Paragraph, "",
     "An entry the form rejects (outside the field's limits, not a number) or would not accept "
     "(a character it ignores, no such field, a result field) is named on standard error and "
     "makes the exit status 1; the other entries still count."},
    {Paragraph, "",
     "With *--calc -* each input line is _N_ _FIELD_=_TEXT_ ..., _TEXT_ quoted with ' or \" "
     "when it holds blanks; blank lines and lines starting with # are skipped, and a bad line "
     "(also one with a control character other than a tab or a carriage return) is named with "
     "its number and passed over."},
    {Paragraph, "",
     "*--json* prints per calculation {\"conversion\": N, \"title\": ..., \"fields\": "
     "[{\"field\": 1..3, \"label\": ..., \"editable\": true|false, \"limits\": ..., \"shown\": "
     "..., \"value\": number|null}, ...], \"extra\": {\"caption\": ..., \"shown\": ...}|null, "
     "\"entries\": [{\"field\": ..., \"text\": ..., \"status\": "
     "\"accepted\"|\"rejected\"|\"refused\"}], \"ok\": true|false}, and for a line that could "
     "not be read {\"line\": n, \"ok\": false, \"error\": ...}. Input that is not UTF-8 shows "
     "there as U+FFFD."},

    {Section, "KEY SCRIPTS", "Key scripts"},
    {Paragraph, "",
     "In a _SCRIPT_ every character is its own key, and names in angle brackets stand for the "
     "others: *<Enter>* *<Esc>* *<Backspace>* *<Tab>* *<F1>*..*<F12>* *<Up>* *<Down>* *<Left>* "
     "*<Right>* *<Home>* *<End>* *<Ins>* *<Del>* *<PgUp>* *<PgDn>* *<Alt-X>* *<Ctrl-C>*; "
     "*<RShift>* *<CapsLock>* *<RCtrl>* *<RAlt>* *<NumLock>* *<ScrollLock>* *<LWin>* *<RWin>* "
     "*<Menu>* are keys that give no keystroke, and *<<* is a literal *<*."},

    {Section, "EXIT STATUS", "Exit status"},
    {Item, "0", "after *Alt X*, or a calculation whose entries were all accepted"},
    {Item, "1",
     "the executable is damaged, or it could not read its own file to check it; with "
     "*--calc*, an entry was rejected or refused, a line was bad, or the input could not be "
     "read or the results written"},
    {Item, "2",
     "a malformed command line (an unknown option or conversion, an option outside its mode), "
     "or a *--png* file that could not be written"},
    {Item, "3", "the simulated system is too old"},
    {Item, "4",
     "no colour display: in the terminal, standard output is no terminal or it has no "
     "colour; *--window* found no display to open a window on"},
    {Item, "129, 143", "ended by SIGHUP or SIGTERM"},
    {Item, "200, 205, 207", "a floating-point fault: division by zero, overflow, invalid"},
    {Item, "216, 217", "another fault"},
    {Item, "255", "a user break (*Ctrl-C*)"},

    {Section, "ENVIRONMENT", "Environment"},
    {Item, "*TERM*",
     "The terminal's type; one whose name holds 256 gets the 256-colour palette, another the "
     "16 colours."},
    {Item, "*COLORTERM*",
     "*truecolor* or *24bit*: the terminal shows 24-bit colour, and the palette exactly."},
    {Item, "*LOGARIX_GLYPHS*",
     "*sextants*, *common* or *text*: the characters that stand for the program's own glyphs "
     "(the title banner, the arrows, the subscript ten), in the terminal and in what *--keys* "
     "and *--calc* print. Without it the terminal gets sextants where it draws block "
     "characters itself, characters that the common monospace fonts all have elsewhere, and "
     "plain text on the Linux console; *--keys* and *--calc* print sextants."},
    {Item,
     "*TERM_PROGRAM*, *VTE_VERSION*, *WT_SESSION*, *KITTY_WINDOW_ID*, *WEZTERM_PANE*, "
     "*ALACRITTY_WINDOW_ID*",
     "Tell, with *TERM*, the terminals that draw block characters themselves."},
    {Item, "*ESCDELAY*",
     "How long, in milliseconds, a lone Esc waits for the rest of a key that starts with it "
     "(default 250, at most 10000), as in curses programs. Under the kitty keyboard protocol "
     "Esc never waits."},

    {Section, "FILES", "", {}, kManOnly},
    {Item,
     "*LOGARIX.DOC*",
     "The help text, written by *W* in the help into the current directory: 164 lines of 77 "
     "characters in code page 437, each ended by CR LF. An older file is replaced.",
     {},
     kManOnly},

    {Section, "EXAMPLES", "Examples"},
    {Example, "logarix --calc 3 1='5 mW'", "5 mW is 6.990 dBm and -23.01 dBW",
     "(3) Power <> dBm or dBW\n"
     "  1  .. Power (units)  1E-16 to 1E10  5 mW                    0.005\n"
     "  2  Reference to 1mW   -130 to +130  6.990 dBm               6.989700043360189\n"
     "  3  Reference to 1 W   -160 to +100  -23.01 dBW              -23.010299956639813\n"},
    {Example, "logarix --calc 6 3=14", "a return loss of 14 dB as VSWR, rho and mismatch loss",
     "(6) VSWR <> Return/Mismatch loss\n"
     "  1  ...... Load VSWR  1.001 to  300  1.499                   1.4985203496924142\n"
     "  2  ...... Load  Rho  0.001 to 0.99  0.1995                  0.199526231496888\n"
     "  3  .... Return loss  0.001 to  300  14                      14\n"
     "     Mismatch loss due to the VSWR: 0.1764 dB\n"},
    {Example, "logarix --calc C 1=144 2=2", "a Yagi with a 2 m boom at 144 MHz",
     "(C) Yagi gain (approximate) dBi\n"
     "  1  .. Frequency MHz   3.00 to 3000  144.0                   144\n"
     "  2  Boom length mtrs   0.52 to 52.1  2                       2\n"
     "  3  Approximate gain  (result)       11.46 dBi               11.458132056699698\n"},
    {Example, "printf '8 1=0.8\\n9 1=1 2=20 3=10\\n' | logarix --calc -",
     "a noise figure of 0.8 dB in kelvins; two stages in cascade",
     "(8) Noise figure <> NF/Kelvins\n"
     "  1  ... Noise figure   0.001 to  50  0.8                     0.8\n"
     "  2  ... Noise factor   1.001 to 1E5  1.202                   1.202264434617413\n"
     "  3  ........ Kelvins     0.1 to 1E6  58.66                   58.65668603904975\n"
     "\n"
     "(9) Cascaded noise figures dB\n"
     "  1    Noise figure 1   0.001 to  50  1.000 dB                1\n"
     "  2  Amplifier 1 gain   0.001 to 100  20.00 dB                20\n"
     "  3    Noise figure 2   0.001 to  50  10                      10\n"
     "     Overall noise figure: 1.300 dB\n"},
    {Example, "logarix --keys '3<Down>0<Enter>' --dump text",
     "the screen after choosing conversion 3 and typing 0 dBm over field 2"},

    {Section, "SEE ALSO", "", {}, kManOnly},
    {Paragraph, "", "*units*(1), *qalc*(1)", {}, kManOnly},
};

// The argument as the manual shows it: a Choice's choices, or the form's.
std::string Argument(const Option& option, const OptionForm& form) {
  if (option.value != Value::Choice) return std::string(form.argument);
  return Joined({"*", ChoicesJoined(option, "*|*"), "*"});
}

// The ways to run the program: in the terminal, then by each option that
// selects a mode, with the options of that mode which the synopsis shows,
// then help and the version on one line.
std::vector<std::string> Synopses() {
  std::vector<std::string> lines = {"*logarix* " + std::string(kColourArguments)};
  std::string printing;
  for (const Option& option : Options()) {
    if (!option.selects) continue;
    if (IsPrinting(SelectedMode(option))) {
      printing += printing.empty() ? "*logarix " : " | *";
      printing += std::string(option.name) + "*";
      if (!option.alias.empty()) printing += " | *" + std::string(option.alias) + "*";
      continue;
    }
    for (const OptionForm& form : option.forms) {
      if (form.help.empty()) continue;
      std::string line = "*logarix " + std::string(option.name) + "*";
      if (const std::string argument = Argument(option, form); !argument.empty())
        line += " " + argument;
      for (const Option& other : Options())
        if (other.inSynopsis && other.modes == option.modes)
          line += " [" + OptionTag(other, other.forms[0]) + "]";
      if (RunsProgram(SelectedMode(option))) line += " " + std::string(kColourArguments);
      lines.push_back(std::move(line));
    }
  }
  lines.push_back(std::move(printing));
  return lines;
}

constexpr bool BlocksMarked(std::span<const ManualBlock> blocks) {
  for (const ManualBlock& block : blocks)
    if (!MarksPaired(block.tag) || !MarksPaired(block.text)) return false;
  return true;
}
static_assert(BlocksMarked(kHead) && BlocksMarked(kDescription) && BlocksMarked(kKeys) &&
                  BlocksMarked(kCalculationsOn),
              "a bold or italic mark is left open");

}  // namespace

std::string OptionTag(const Option& option, const OptionForm& form) {
  std::string tag;
  if (!option.alias.empty()) tag = Joined({"*", option.alias, "*, "});
  tag += Joined({"*", option.name, "*"});
  if (const std::string argument = Argument(option, form); !argument.empty()) tag += " " + argument;
  return tag;
}

std::string OptionLine(const Option& option, const OptionForm& form) {
  std::string line(form.help);
  if (option.selects) return line;
  const std::string modes = "With *" + ModeOptions(option.modes) + "*: ";
  LowerFirstWord(line);
  return modes + line;
}

std::string OptionHelp(const Option& option, const OptionForm& form) {
  std::string help = OptionLine(option, form);
  if (!form.details.empty()) help += Joined({" ", form.details});
  return help;
}

void LowerFirstWord(std::string& text) {
  if (text.size() > 1 && text[0] >= 'A' && text[0] <= 'Z' && text[1] >= 'a' && text[1] <= 'z')
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
}

void AppendWithBlanks(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, kNoBreakSpace.size(), kNoBreakSpace) == 0) {
      out += ' ';
      i += kNoBreakSpace.size() - 1;
    } else {
      out += text[i];
    }
  }
}

std::string Plain(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!IsMark(text, i)) out += text[i];
  return out;
}

ManualText Manual() {
  ManualText manual;
  auto append = [&](std::span<const ManualBlock> blocks) {
    manual.blocks.insert(manual.blocks.end(), blocks.begin(), blocks.end());
  };
  auto make = [&](Block kind, std::string tag, std::string text) {
    const std::string_view madeTag = manual.made.emplace_back(std::move(tag));
    const std::string_view madeText = manual.made.emplace_back(std::move(text));
    manual.blocks.push_back({kind, madeTag, madeText});
  };
  append(kHead);
  for (std::string& line : Synopses()) make(Block::Synopsis, "", std::move(line));
  append(kDescription);
  for (int conversion = 1; conversion <= conversions::kConversionCount; ++conversion) {
    std::string tag = Joined({"*", std::to_string(conversion), "*"});
    if (conversion > 9) tag += Joined({", *", std::string(1, MenuKey(conversion)), "*"});
    make(Block::Item, std::move(tag), std::string(kConversionSummaries[conversion - 1]));
  }
  append(kKeys);
  for (const Option& option : Options())
    for (const OptionForm& form : option.forms)
      if (!form.help.empty()) make(Block::Item, OptionTag(option, form), OptionHelp(option, form));
  append(kCalculationsOn);
  return manual;
}

}  // namespace logarix::cli
