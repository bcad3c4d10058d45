#include "cli/command_line.h"

#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"
#include "host/quoted.h"

namespace logarix::cli {
namespace {

// What a bad value should have been: "text or json".
std::string Expected(const Option& option) {
  switch (option.value) {
    case Value::Choice:
      return ChoicesJoined(option, " or ");
    case Value::Number:
      return "a whole number from 1 to " + std::to_string(option.largest);
    default:
      return std::string(option.expects);
  }
}

// Help and the version are taken with anything, help first; the other
// modes exclude each other. Without one the program runs in the terminal.
Mode ChosenMode(const std::vector<const Option*>& given, std::string& conflict) {
  for (Mode printing : {Mode::Help, Mode::Version})
    for (const Option* option : given)
      if (option->selects && SelectedMode(*option) == printing) return printing;
  const Option* chosen = nullptr;
  for (const Option* option : given) {
    if (!option->selects) continue;
    if (chosen != nullptr && chosen != option && conflict.empty())
      conflict = std::string(chosen->name) + " and " + std::string(option->name) +
                 " are two ways to run the program: give one of them";
    chosen = option;
  }
  return chosen == nullptr ? Mode::Terminal : SelectedMode(*chosen);
}

}  // namespace

const Frontends kBuiltFrontends = {
#ifdef LOGARIX_HAVE_PNG
    .png = true,
#endif
#ifdef LOGARIX_HAVE_WINDOW
    .window = true,
#endif
#if defined(LOGARIX_HAVE_TERMINAL) || defined(LOGARIX_HAVE_PAGE) || defined(LOGARIX_HAVE_CONSOLE)
    .terminal = true,
#endif
};

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  auto fail = [&](std::string message) {
    if (line.error.empty()) line.error = std::move(message);
  };
  std::vector<const Option*> given;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Other words with one dash than the options' short forms are colour
    // arguments.
    const bool longForm = arg.size() >= 2 && arg.substr(0, 2) == "--";
    const std::size_t eq = longForm ? arg.find('=') : std::string_view::npos;
    const std::string_view name = arg.substr(0, eq);
    const Option* option = OptionNamed(name);
    if (option == nullptr) {
      if (longForm) {
        fail("unknown option " + host::Quoted(arg));
      } else {
        line.positional.emplace_back(arg);
      }
      continue;
    }
    given.push_back(option);
    std::string_view value;
    if (option->value == Value::None) {
      if (eq != std::string_view::npos) fail(std::string(name) + " takes no value");
    } else if (eq != std::string_view::npos) {
      value = arg.substr(eq + 1);
    } else if (i + 1 < argc) {
      value = argv[++i];
    } else {
      fail(std::string(name) + " needs a value");
      continue;
    }
    if (option->value == Value::File && value.empty()) {
      fail(std::string(name) + " needs a file name");
    } else if (option->take != nullptr && !option->take(line, value)) {
      fail(std::string(name) + " takes " + Expected(*option) + ", not " + host::Quoted(value));
    }
  }
  std::string conflict;
  line.mode = ChosenMode(given, conflict);
  if (!conflict.empty()) fail(conflict);
  if (!IsPrinting(line.mode)) {
    for (const Option* option : given)
      if ((option->modes & ModeBit(line.mode)) == 0 && !option->selects)
        fail(std::string(option->name) + " works only with " + ModeOptions(option->modes));
  }
  // Where a build says where the pictures come from, that; else why.
  auto without = [](std::string_view what, std::string_view missing) {
    constexpr std::string_view hint = LOGARIX_PIXEL_HINT;
    std::string said(what);
    said += " (";
    if (hint.empty()) {
      said += missing;
      said += " was missing when it was built";
    } else {
      said += hint;
    }
    said += ')';
    return said;
  };
  if (!line.png.empty() && !kBuiltFrontends.png)
    fail(without("--png: this build has no PNG pictures", "libpng or unifont"));
  if (line.mode == Mode::Terminal && !kBuiltFrontends.terminal)
    fail("this build runs --calc and --keys only: it has no terminal frontend");
  if (line.mode == Mode::Window && !kBuiltFrontends.window)
    fail(without("--window: this build has no window", "SDL2 or unifont"));
  return line;
}

}  // namespace logarix::cli
