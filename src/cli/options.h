#pragma once
// The port's options, each described once: the parser takes them by this
// table, and the manual (--help and the man page) and the bash and zsh
// completions are made from it.

#include <array>
#include <bit>
#include <span>
#include <string>
#include <string_view>

#include "cli/command_line.h"
#include "conversions/catalogue.h"

namespace logarix::cli {

using Modes = unsigned;
constexpr Modes ModeBit(Mode mode) {
  return 1u << static_cast<unsigned>(mode);
}

enum class Value {
  None,        // a switch
  Text,        // anything: a key script, a version
  Choice,      // one of the option's choices
  Number,      // a whole number from 1 to the option's largest
  File,        // a file name
  Conversion,  // a conversion's number or menu key, or - for lines on standard input
};

// One way of giving an option, as the manual shows it (marks as in
// manual.h).
struct OptionForm {
  std::string_view argument = {};  // after the name: "_FILE_"; made from the choices for a Choice
  std::string_view help = {};      // one sentence, which the completion menus show too
  std::string_view details = {};   // what --help and the man page add to it
};

// Takes the value given into the command line; false when it is not one
// the option takes.
using TakeValue = bool (*)(CommandLine& line, std::string_view value);

struct Option {
  std::string_view name = {};   // --dump
  std::string_view alias = {};  // -h, or empty
  // The modes it is taken in; an option that selects a mode is taken in
  // that one.
  Modes modes = 0;
  bool selects = false;  // the option chooses its mode
  Value value = Value::None;
  std::string_view valueName = {};  // what the value is, in the completion menus
  std::string_view expects = {};  // what a bad value should have been; made for a Choice, a Number
  std::array<std::string_view, 2> choices = {};
  int largest = 0;  // of a Number
  std::array<OptionForm, 2> forms = {};
  bool inSynopsis = false;  // shown in brackets in its mode's synopsis
  TakeValue take = nullptr;
  std::string_view files = {};  // of a File: the names the completions offer, "*.png"
};

std::span<const Option> Options();

// The mode an option that selects one selects.
constexpr Mode SelectedMode(const Option& option) {
  return static_cast<Mode>(std::countr_zero(option.modes));
}

// The option the word names, its long name or its alias; null for none.
const Option* OptionNamed(std::string_view word);

// The options that select the modes given: "--keys", "--keys or --window".
std::string ModeOptions(Modes modes);

// A Choice's two choices with `between` them: "text or json".
std::string ChoicesJoined(const Option& option, std::string_view between);

// The colour arguments, as the synopsis shows them after the options of
// the modes that take them.
inline constexpr std::string_view kColourArguments = "[_BG_ [_MENU_]]";

// The modes that run the program from its start-up, which takes the colour
// arguments and checks the executable.
constexpr bool RunsProgram(Mode mode) {
  return mode == Mode::Terminal || mode == Mode::Window || mode == Mode::Keys;
}

// Help and the version print their text and exit: they are taken with any
// other option.
constexpr bool IsPrinting(Mode mode) {
  return mode == Mode::Help || mode == Mode::Version;
}

// The twelve conversions as the manual and the completions describe them.
inline constexpr std::array<std::string_view, conversions::kConversionCount> kConversionSummaries =
    {
        "voltage ratio, dB and nepers",
        "power ratio, dB and nepers",
        "power in W, dBm and dBW",
        "volts across an impedance, dBm and dBW",
        "dB mV in 75 Ω, and dBm",
        "VSWR, reflection coefficient (rho), return loss and mismatch loss",
        "extra loss of a line due to VSWR",
        "noise figure, noise factor and noise temperature",
        "cascaded noise figure of two stages",
        "line-of-sight path loss",
        "gain of a parabolic dish",
        "approximate gain of a Yagi",
};

// The menu key of conversion 1-12: 1-9, A-C.
constexpr char MenuKey(int conversion) {
  return static_cast<char>(conversion <= 9 ? '0' + conversion : 'A' + conversion - 10);
}

}  // namespace logarix::cli
