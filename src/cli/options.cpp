/*
 * Holds the table of options, the small readers that turn an option's value into fields of a
 * CommandLine, and the lookups by name and by mode. A table entry names its reader in .take, so a
 * new option needs an entry and, if it has a value or sets a switch, a reader. Readers answer
 * false for a value they do not take and report nothing themselves; fields may already have been
 * changed by then. Two compile-time checks go over the table, so a gap in an entry stops the
 * build.
 */
#include "cli/options.h"

#include <charconv>
#include <cstdint>

#include "cli/joined.h"
#include "cli/manual.h"

namespace logarix::cli {
namespace {

// Serves both as the table's upper limit for --scale and as the bound in TakeScale(). The help
// text of --scale states the range in words and has to be changed along with it.
constexpr int kLargestScale = 16;

// Reads a decimal number that must fill the whole text. An empty text, a leading blank or plus
// sign, and a number too large for the type all fail.
template <typename Number>
bool ParseWhole(std::string_view text, Number& out) {
  // from_chars() stops at the first character that does not fit and still reports success, so the
  // end has to be compared too: "12x" stores 12 in out and then returns false.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// Reads into a wider type first, so that 256 is seen as too large, and writes out only when the
// value fits. A minus sign fails, as the type is unsigned.
bool ParseByte(std::string_view text, std::uint8_t& out) {
  unsigned value = 0;
  if (!ParseWhole(text, value) || value > 255) return false;
  out = static_cast<std::uint8_t>(value);
  return true;
}

// Takes any text; a mistake inside the script is not noticed at this point.
bool TakeScript(CommandLine& line, std::string_view value) {
  line.script = value;
  return true;
}

// Records that the option was given apart from the format, because the default format is text as
// well: with --png the screen is printed only on request, and the format alone could not tell.
bool TakeDump(CommandLine& line, std::string_view value) {
  line.dumpGiven = true;
  if (value == "text") {
    line.dump = DumpFormat::Text;
  } else if (value == "json") {
    line.dump = DumpFormat::Json;
  } else {
    return false;
  }
  return true;
}

bool TakePng(CommandLine& line, std::string_view value) {
  line.png = value;
  return true;
}

// Reads "6.22" as major 6 and minor 22. The parts are whole numbers and not a decimal fraction, so
// "6.2" gives minor 2, not 20.
bool TakeOsVersion(CommandLine& line, std::string_view value) {
  host::OsVersion& os = line.headless.os;
  const std::size_t dot = value.find('.');
  // Without a point the whole text is the major version and the minor becomes 0; the comma
  // expression only makes that assignment yield true.
  if (dot == std::string_view::npos) return ParseByte(value, os.major) && (os.minor = 0, true);
  // Splits at the first point. "6." fails on its empty minor part and "6.2.2" on the second point,
  // in both cases after the major version has been stored.
  return ParseByte(value.substr(0, dot), os.major) && ParseByte(value.substr(dot + 1), os.minor);
}

// Takes the spelling "color" as well, although the table, and so the manual, lists only "colour"
// and "mono".
bool TakeDisplay(CommandLine& line, std::string_view value) {
  if (value == "colour" || value == "color") {
    line.headless.displayCode = platform::kDisplayVgaColour;
  } else if (value == "mono") {
    line.headless.displayCode = platform::kDisplayVgaMono;
  } else {
    return false;
  }
  return true;
}

// The type of the field sets the range: a number it cannot hold is refused, not cut off.
bool TakeFreeClusters(CommandLine& line, std::string_view value) {
  return ParseWhole(value, line.headless.freeClusters);
}

// The number is stored before its range is tested, so after 17 the function returns false with 17
// in line.scale.
bool TakeScale(CommandLine& line, std::string_view value) {
  return ParseWhole(value, line.scale) && line.scale >= 1 && line.scale <= kLargestScale;
}

// A switch has no value to look at; the parameter is there only to match the TakeValue signature.
bool TakeCrt(CommandLine& line, std::string_view) {
  line.crt = true;
  return true;
}

// Keeps the word as typed, since it may be a number, a menu key or "-"; whether it names a
// conversion is not decided here.
bool TakeConversion(CommandLine& line, std::string_view value) {
  line.conversion = value;
  return true;
}

bool TakeJson(CommandLine& line, std::string_view) {
  line.json = true;
  return true;
}

// Each mask has a single bit. The synopsis compares masks for equality to find the options that
// belong to a mode.
constexpr Modes kWindow = ModeBit(Mode::Window);
constexpr Modes kKeys = ModeBit(Mode::Keys);
constexpr Modes kCalc = ModeBit(Mode::Calc);

// In the order of the manual. Help lines after a switch of one mode are
// shown with "With --that-mode:" before them.
constexpr Option kOptions[] = {
    {.name = "--window",
     .modes = kWindow,
     .selects = true,
     .forms = {{{.help = "Run in a window of its own.",
                 .details = "It shows the screen as a VGA shows text mode 3, with the PC's keys "
                            "and an 877 Hz beep; closing the window ends the program as *Alt X* "
                            "does. Where the build has SDL2 and unifont."}}}},
    {.name = "--scale",
     .modes = kWindow,
     .value = Value::Number,
     .valueName = "scale",
     .largest = kLargestScale,
     .forms = {{{.argument = "_N_",
                 .help = "_N_ times the VGA's 720\u00a0x\u00a0400 dots, 1 to 16.",
                 .details = "By default as large as whole multiples fit on the display."}}},
     .inSynopsis = true,
     .take = TakeScale},
    {.name = "--crt",
     .modes = kWindow,
     .forms = {{{.help = "The page stretched to a monitor's 4:3 shape."}}},
     .inSynopsis = true,
     .take = TakeCrt},
    {.name = "--keys",
     .modes = kKeys,
     .selects = true,
     .value = Value::Text,
     .valueName = "key script",
     .forms = {{{.argument = "_SCRIPT_",
                 .help = "Run on a simulated PC, typing _SCRIPT_.",
                 .details = "The PC runs DOS with a VGA colour display; its screen is printed "
                            "when the script is used up and the program asks for another key, "
                            "or when it ends; see *Key scripts*."}}},
     .take = TakeScript},
    {.name = "--dump",
     .modes = kKeys,
     .value = Value::Choice,
     .valueName = "format",
     .choices = {"text", "json"},
     .forms = {{{.help = "How the screen is printed.",
                 .details = "As 25 lines of 80 characters (the default), or as one JSON object "
                            "with the text, the character and attribute bytes, the cursor, the "
                            "palette, the border and the number of beeps."}}},
     .inSynopsis = true,
     .take = TakeDump},
    {.name = "--png",
     .modes = kKeys,
     .value = Value::File,
     .valueName = "picture file",
     .expects = "a file name",
     .forms = {{{.argument = "_FILE_",
                 .help = "The screen written to _FILE_ as a PNG picture instead.",
                 .details = "As the VGA shows it, the border around the page; the screen is "
                            "printed too when *--dump* is given. Where the build has libpng "
                            "and unifont."}}},
     .inSynopsis = true,
     .take = TakePng,
     .files = "*.png"},
    {.name = "--os-version",
     .modes = kKeys,
     .value = Value::Text,
     .valueName = "version (X.Y)",
     .expects = "a version such as 6.22",
     .forms = {{{.argument = "_X.Y_",
                 .help = "The DOS version the simulated PC reports.",
                 .details = "By default 6.22."}}},
     .take = TakeOsVersion},
    {.name = "--display",
     .modes = kKeys,
     .value = Value::Choice,
     .valueName = "display",
     .choices = {"colour", "mono"},
     .forms = {{{.help = "The simulated PC's display.", .details = "By default colour."}}},
     .take = TakeDisplay},
    {.name = "--free-clusters",
     .modes = kKeys,
     .value = Value::Text,
     .valueName = "clusters",
     .expects = "a whole number",
     .forms = {{{.argument = "_N_",
                 .help = "Free allocation units of the simulated PC's current drive."}}},
     .take = TakeFreeClusters},
    {.name = "--calc",
     .modes = kCalc,
     .selects = true,
     .value = Value::Conversion,
     .valueName = "conversion",
     .forms = {{{.argument = "_N_ [_FIELD_=_TEXT_ ...]",
                 .help = "Open the form of conversion _N_, type each _TEXT_ into field _FIELD_ "
                         "and print the result.",
                 .details = "_N_ is 1-12, or its menu key 1-9, A-C; _FIELD_ is 1, 2 or 3. Each "
                            "entry is confirmed with Enter, in order, as the program does; see "
                            "*Calculations*."},
                {.argument = "*-*", .help = "One calculation per line of standard input."}}},
     .take = TakeConversion},
    {.name = "--json",
     .modes = kCalc,
     .forms = {{{.help = "Print one JSON object per calculation."}}},
     .inSynopsis = true,
     .take = TakeJson},
    {.name = "--help",
     .alias = "-h",
     .modes = ModeBit(Mode::Help),
     .selects = true,
     .forms = {{{.help = "Print the help and exit."}}}},
    {.name = "--version",
     .alias = "-V",
     .modes = ModeBit(Mode::Version),
     .selects = true,
     .forms = {{{.help = "Print the version and exit."}}}},
};

// Each text must be closed by itself, because the manual joins argument, help and details with
// other words, and an open mark would swallow what comes after it.
constexpr bool OptionTextsMarked() {
  for (const Option& option : kOptions)
    for (const OptionForm& form : option.forms)
      if (!MarksPaired(form.argument) || !MarksPaired(form.help) || !MarksPaired(form.details))
        return false;
  return true;
}
static_assert(OptionTextsMarked(), "a bold or italic mark is left open");

// Every option is taken in some mode, one that selects a mode in that one
// alone; every value and switch has its reader, and a choice its choices.
constexpr bool OptionsComplete() {
  for (const Option& option : kOptions) {
    // The expression modes & (modes - 1) clears the lowest set bit, so anything left means a
    // second mode: 0100 gives 0, 0110 gives 0100. SelectedMode() depends on this, as it takes the
    // position of the lowest bit for the mode.
    if (option.modes == 0 || (option.selects && (option.modes & (option.modes - 1)) != 0))
      return false;
    // A reader may be absent only for a switch that selects its mode, such as --window, where the
    // mode itself is the whole effect.
    if (option.value == Value::None ? option.take == nullptr && !option.selects
                                    : option.take == nullptr)
      return false;
    // Holds in both directions: a Choice needs choices, and an option of another kind must not
    // have them. The first of the two stands for both.
    if ((option.value == Value::Choice) != !option.choices[0].empty()) return false;
  }
  return true;
}
static_assert(OptionsComplete(), "an option lacks its modes, its value's reader or its choices");

}  // namespace

// The table is a constant of static duration, so the span and pointers to its entries stay valid
// for the whole run.
std::span<const Option> Options() {
  return kOptions;
}

// Meant for a Choice only; for other options both strings are empty and just the separator comes
// back.
std::string ChoicesJoined(const Option& option, std::string_view between) {
  return Joined({option.choices[0], between, option.choices[1]});
}

// The names come in table order, whatever the modes: the bits of Window and Keys together give
// "--window or --keys". The result is empty for a mode that no option selects, such as the
// terminal.
std::string ModeOptions(Modes modes) {
  std::string names;
  for (const Option& option : kOptions) {
    if (!option.selects || (option.modes & modes) == 0) continue;
    if (!names.empty()) names += " or ";
    names += option.name;
  }
  return names;
}

// The word must match in full, so neither an abbreviation nor "--scale=2" is found. The test for
// an empty alias keeps an empty word from matching the first option that has none.
const Option* OptionNamed(std::string_view word) {
  for (const Option& option : kOptions)
    if (word == option.name || (!option.alias.empty() && word == option.alias)) return &option;
  return nullptr;
}

}  // namespace logarix::cli
