#include "cli/manual.h"

#include <array>

namespace logarix::cli {
namespace {

using enum Block;
constexpr bool kManOnly = true;

constexpr ManualBlock kManual[] = {
    {Section, "NAME", "", {}, kManOnly},
    {Paragraph, "", "logarix - full-screen decibel calculator for radio amateurs", {}, kManOnly},

    {Section, "SYNOPSIS", "Usage"},
    {Synopsis, "", "*logarix* [_BG_ [_MENU_]]"},
    {Synopsis, "", "*logarix --window* [*--scale* _N_] [*--crt*] [_BG_ [_MENU_]]"},
    {Synopsis, "",
     "*logarix --keys* _SCRIPT_ [*--dump text*|*json*] [*--png* _FILE_] [_BG_ [_MENU_]]"},
    {Synopsis, "", "*logarix --calc* _N_ [_FIELD_=_TEXT_ ...] [*--json*]"},
    {Synopsis, "", "*logarix --calc -* [*--json*]"},
    {Synopsis, "", "*logarix --help* | *-h* | *--version* | *-V*"},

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
    {Item, "*1*", "voltage ratio, dB and nepers"},
    {Item, "*2*", "power ratio, dB and nepers"},
    {Item, "*3*", "power in W, dBm and dBW"},
    {Item, "*4*", "volts across an impedance, dBm and dBW"},
    {Item, "*5*", "dB mV in 75 Ω, and dBm"},
    {Item, "*6*", "VSWR, reflection coefficient (rho), return loss and mismatch loss"},
    {Item, "*7*", "extra loss of a line due to VSWR"},
    {Item, "*8*", "noise figure, noise factor and noise temperature"},
    {Item, "*9*", "cascaded noise figure of two stages"},
    {Item, "*10*, *A*", "line-of-sight path loss"},
    {Item, "*11*, *B*", "gain of a parabolic dish"},
    {Item, "*12*, *C*", "approximate gain of a Yagi"},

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
    {Item, "*W*", "write it to the file *LOGARIX.DOC* in the current directory"},
    {Item, "any other key", "close it"},
    {Subsection, "Anywhere", ""},
    {Item, "*Ctrl-C*", "end the program at once: the user-break screen, then status 255"},

    {Section, "OPTIONS", "Options"},
    {Item, "*--window*",
     "Run in a window of its own that shows the screen as a VGA shows text mode 3, with the "
     "PC's keys and an 877 Hz beep; closing the window ends the program as *Alt X* does. "
     "Where the build has SDL2 and unifont."},
    {Item, "*--scale* _N_",
     "With *--window*: _N_ times the VGA's 720\u00a0x\u00a0400 dots, 1 to 16 (default: as "
     "large as whole multiples fit on the display)."},
    {Item, "*--crt*", "With *--window*: the page stretched to a monitor's 4:3 shape."},
    {Item, "*--calc* _N_ [_FIELD_=_TEXT_ ...]",
     "Open the form of conversion _N_ (1-12, or its menu key 1-9, A-C) as the program does, "
     "type each _TEXT_ into field _FIELD_ (1, 2 or 3) and confirm it with Enter, in order, and "
     "print the result; see *Calculations*."},
    {Item, "*--calc -*", "One calculation per line of standard input."},
    {Item, "*--json*", "With *--calc*, print one JSON object per calculation."},
    {Item, "*--keys* _SCRIPT_",
     "Run on a simulated DOS PC with a VGA colour display, typing _SCRIPT_, and print the "
     "screen when the script is used up and the program asks for another key, or when it "
     "ends; see *Key scripts*."},
    {Item, "*--dump text*|*json*",
     "How *--keys* prints the screen: 25 lines of 80 characters (the default), or one JSON "
     "object with the text, the character and attribute bytes, the cursor, the palette, the "
     "border and the number of beeps."},
    {Item, "*--png* _FILE_",
     "With *--keys*: write the screen instead to _FILE_ as the VGA shows it, the border around "
     "the page, as a PNG picture (both when *--dump* is given too). Where the build has libpng "
     "and unifont."},
    {Item, "*--os-version* _X.Y_",
     "With *--keys*: the DOS version the simulated PC reports (default 6.22)."},
    {Item, "*--display colour*|*mono*", "With *--keys*: its display (default colour)."},
    {Item, "*--free-clusters* _N_", "With *--keys*: free allocation units of its current drive."},
    {Item, "*-h*, *--help*", "Print this help and exit."},
    {Item, "*-V*, *--version*", "Print the version and exit."},

    {Section, "CALCULATIONS", "Calculations"},
    {Paragraph, "",
     "_TEXT_ is what you would type into the form: digits, the point, commas, the minus sign, "
     "blanks and *E*, and in field 1 of conversions 3 to 5 a unit (*p* *n* *u* *m* *k* *M* "
     "with *W* or *V*; *u* or *µ* is micro). *--calc* prints the conversion's title, then per "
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
    {Item, "2", "a malformed command line, or a *--png* file that could not be written"},
    {Item, "3", "the simulated system is too old"},
    {Item, "4",
     "no colour display: in the terminal, standard output is no terminal or it has no "
     "colour; *--window* found no display to open a window on"},
    {Item, "129, 143", "ended by SIGHUP or SIGTERM"},
    {Item, "200, 205, 207", "a floating-point fault: division by zero, overflow, invalid"},
    {Item, "216, 217", "another fault"},
    {Item, "255", "a user break (*Ctrl-C*)"},

    {Section, "ENVIRONMENT", "", {}, kManOnly},
    {Item,
     "*TERM*",
     "The terminal's type; one whose name holds 256 gets the 256-colour palette, another the "
     "16 colours.",
     {},
     kManOnly},
    {Item,
     "*COLORTERM*",
     "*truecolor* or *24bit*: the terminal shows 24-bit colour, and the palette exactly.",
     {},
     kManOnly},
    {Item,
     "*LOGARIX_GLYPHS*",
     "*sextants*, *common* or *text*: the characters that stand for the program's own glyphs "
     "(the title banner, the arrows, the subscript ten), in the terminal and in what *--keys* "
     "and *--calc* print. Without it the terminal gets sextants where it draws block "
     "characters itself, characters that the common monospace fonts all have elsewhere, and "
     "plain text on the Linux console; *--keys* and *--calc* print sextants.",
     {},
     kManOnly},
    {Item,
     "*TERM_PROGRAM*, *VTE_VERSION*, *WT_SESSION*, *KITTY_WINDOW_ID*, *WEZTERM_PANE*, "
     "*ALACRITTY_WINDOW_ID*",
     "Tell, with *TERM*, the terminals that draw block characters themselves.",
     {},
     kManOnly},
    {Item,
     "*ESCDELAY*",
     "How long, in milliseconds, a lone Esc waits for the rest of a key that starts with it "
     "(default 250, at most 10000), as in curses programs. Under the kitty keyboard protocol "
     "Esc never waits.",
     {},
     kManOnly},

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
};

// Every *bold* and _italic_ span is closed.
constexpr bool MarksPaired(std::string_view text) {
  int bold = 0, italic = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bold += IsMark(text, i) && text[i] == '*';
    italic += IsMark(text, i) && text[i] == '_';
  }
  return bold % 2 == 0 && italic % 2 == 0;
}

constexpr bool ManualMarksPaired() {
  for (const ManualBlock& block : kManual)
    if (!MarksPaired(block.tag) || !MarksPaired(block.text)) return false;
  return true;
}
static_assert(ManualMarksPaired(), "a bold or italic mark is left open");

}  // namespace

std::span<const ManualBlock> Manual() {
  return kManual;
}

}  // namespace logarix::cli
